// The base of people, vehicles, implements, structures and idle areas.
#pragma once

#include "world/EntityModel.h"

class GameEntity : public zuEntityModel {
public:
    GameEntity();
    // What the entity costs the company per game day.
    float GetCostPerDay() const { return m_CostPerDay; }
    void SetCostPerDay(float cost) { m_CostPerDay = cost; }

private:
    float m_CostPerDay = 0.0f;
};
