// Moved to framework/LinearRamp.h; this forwarding header goes once no branch includes
// the old path.
#pragma once

#include "framework/LinearRamp.h"
