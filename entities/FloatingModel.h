// The ghost that carries a structure or idle area across the terrain while
// the player places it. Stand-in until placement is built: it only knows the
// entity it carries.
#pragma once

#include "world/Entity.h"

class zuEntityModel;

class FloatingModel : public zuEntity {
public:
    explicit FloatingModel(zuEntityModel* entity) : m_Entity(entity) {
        SetName("FloatingModel");
        SetSaveable(false);
    }
    zuEntityModel* GetEntity() const { return m_Entity; }

private:
    zuEntityModel* m_Entity;
};
