// Moved to world/EntityFactory.h; this forwarding header goes once no branch includes
// the old path.
#pragma once

#include "world/EntityFactory.h"
