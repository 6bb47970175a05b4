// Vehicles and construction machines. Stand-in until the vehicles are built:
// only what the game's order delivery calls.
#pragma once

#include "entities/GameEntity.h"
#include "platform/d3dx9/D3DX9Math.h"

class Person;

class EntityVehicle : public GameEntity {
public:
    EntityVehicle() { AddKind(16); }
    // In the game world a vehicle becomes a target of the machines' random
    // events.
    void Initialize() override;

    // The person seated in the vehicle, or null.
    Person* GetCurrentPerson() const { return m_CurrentPerson; }
    // Seats the person; null empties the seat.
    void SetCurrentPerson(Person* person) { m_CurrentPerson = person; }
    // Whether the machine works on its rider's task; cleared when that task ends.
    void SetWorking(bool working) { m_Working = working; }
    bool IsWorking() const { return m_Working; }
    // The flag of a machine that must keep its place while it works.
    void SetHoldPosition(bool hold) { m_HoldPosition = hold; }
    bool IsHoldingPosition() const { return m_HoldPosition; }
    // True when the vehicle stands in one of its own ignore areas; it is then
    // sent to the exit point.
    virtual bool CheckIgnoreAreas(const D3DXVECTOR2& exitPoint) { (void)exitPoint; return false; }
    // The machine's own wind-down when its rider's clearing order ends
    // (blade dirt, boom or bucket).
    virtual void EndClearTerrain() {}
    // Ends the machine's job on its marker.
    virtual void EndJob() {}

private:
    Person* m_CurrentPerson = nullptr;
    bool m_Working = false;
    bool m_HoldPosition = false;
};

class EntityVehicle_Construction : public EntityVehicle {
public:
    // Seconds until a leased machine arrives.
    float GetTimeToSpawn() const { return m_TimeToSpawn; }
    void SetTimeToSpawn(float seconds) { m_TimeToSpawn = seconds; }

private:
    float m_TimeToSpawn = 5.0f;
};
