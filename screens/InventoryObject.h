// Moved to game/InventoryObject.h; this forwarding header goes once no branch includes
// the old path.
#pragma once

#include "game/InventoryObject.h"
