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
    // What the entity costs the company per game day.
    float GetCostPerDay() const { return m_CostPerDay; }
    void SetCostPerDay(float cost) { m_CostPerDay = cost; }
    // Big entities are kept off ground blocked for them only; returns the flag.
    virtual bool SetBigEntity(bool big) { return big; }

private:
    float m_CostPerDay = 0.0f;
};
