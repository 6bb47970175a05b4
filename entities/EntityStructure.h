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

    // Construction progress: the phase and its completion while under
    // construction or demolition, else the phase count and 1.0 (false).
    virtual bool GetPhase(int& phase, float& completion) {
        if (m_UnderConstruction) {
            phase = m_Phase;
            completion = m_PhaseCompletion;
            return true;
        }
        phase = m_PhaseCount;
        completion = 1.0f;
        return false;
    }
    virtual void SetPhase(int phase, float completion, bool force) {
        if (!m_UnderConstruction && !force) return;
        if (m_PhaseCount == 0) phase = 0, completion = 1.0f;
        m_Phase = phase;
        m_PhaseCompletion = completion;
    }
    void SetPhaseCount(int count) { m_PhaseCount = count; }
    int GetPhaseCount() const { return m_PhaseCount; }
    void SetUnderConstruction(bool flag) { m_UnderConstruction = flag; }
    bool IsUnderConstruction() const { return m_UnderConstruction; }
    // The building site's material containers.
    void CreateResourceContainers() {}

private:
    int m_Cost = 100;
    float m_CurrentCost = 100.0f;
    bool m_WorkerAssigned = false;
    int m_PhaseCount = 0;
    int m_Phase = 0;
    float m_PhaseCompletion = 0.0f;
    bool m_UnderConstruction = false;
};
