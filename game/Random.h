// Moved to framework/Random.h; this forwarding header goes once no branch includes
// the old path.
#pragma once

#include "framework/Random.h"
