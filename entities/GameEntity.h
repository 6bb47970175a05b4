// The base of people, vehicles, implements, structures and idle areas.
#pragma once

#include "world/EntityModel.h"

class GameEntity : public zuEntityModel {
public:
    GameEntity();
};
