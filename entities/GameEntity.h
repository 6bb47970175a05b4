// The base of people, vehicles, implements, structures and idle areas.
#pragma once

#include "world/EntityModel.h"

class GameEntity : public zuEntityModel {
public:
    // Each game entity is listed with the application while it lives.
    GameEntity();
    ~GameEntity() override;
    // Told once the entity has been delivered to the site as a hire.
    virtual void OnHired() {}
};
