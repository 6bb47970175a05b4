// A placed structure. Stand-in until the structures are built: the cost, the
// current value and the worker-assigned flag that the tasks read.
#pragma once

#include "entities/GameEntity.h"

class EntityStructure : public GameEntity {
public:
    enum { KIND_STRUCTURE = 20 };

    EntityStructure() { AddKind(KIND_STRUCTURE); }
    // Also sets the current value to the cost.
    void SetCost(int cost) {
        m_Cost = cost;
        m_CurrentCost = static_cast<float>(cost);
    }
    int GetCost() const { return m_Cost; }
    void SetCurrentCost(float value) { m_CurrentCost = value; }
    float GetCurrentCost() const { return m_CurrentCost; }
    float GetCondition() const { return m_CurrentCost / m_Cost; }
    void SetWorkerAssigned(bool assigned) { m_WorkerAssigned = assigned; }
    bool IsWorkerAssigned() const { return m_WorkerAssigned; }

private:
    int m_Cost = 100;
    float m_CurrentCost = 100.0f;
    bool m_WorkerAssigned = false;
};
