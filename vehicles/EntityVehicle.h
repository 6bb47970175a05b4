// Vehicles and construction machines. Stand-in until the vehicles are built:
// only what the game's order delivery calls.
#pragma once

#include "entities/GameEntity.h"

class EntityVehicle : public GameEntity {
public:
    enum { KIND_VEHICLE = 16 };
    EntityVehicle() { AddKind(KIND_VEHICLE); }
    // In the game world a vehicle becomes a target of the machines' random
    // events.
    void Initialize() override;
};

class EntityVehicle_Construction : public EntityVehicle {
public:
    // Seconds until a leased machine arrives.
    float GetTimeToSpawn() const { return m_TimeToSpawn; }
    void SetTimeToSpawn(float seconds) { m_TimeToSpawn = seconds; }

private:
    float m_TimeToSpawn = 5.0f;
};
