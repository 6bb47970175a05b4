// Moved to framework/Property.h; this forwarding header goes once no branch includes
// the old path.
#pragma once

#include "framework/Property.h"
