// The registries of live entities and the hire and machine order queues.
#include "game/Game.h"

bool Game::DeliverEmployee() { return false; }
