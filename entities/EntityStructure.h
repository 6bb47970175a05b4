// A placed structure. Stand-in until the structures are built: the cost, the
// current value and the worker-assigned flag that the tasks read.
#pragma once

#include "entities/GameEntity.h"

#include <string>
#include <vector>

class ResourceContainer;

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

    // The site's material pallets (defined with the resource containers).
    void CreateResourceContainers(int unused);
    ResourceContainer* FindNearestResourceContainer(const std::string& type, const D3DXVECTOR3& position, int mode);
    void RemoveResourceContainers();
    void TeleportEntity(zuEntityModel* entity);
    std::vector<ResourceContainer*>& GetResourceContainers() { return m_ResourceContainers; }
    // Effects standing on the site (the containers' dust); not owned here yet.
    std::vector<zuEntity*>& GetSiteEffects() { return m_SiteEffects; }

private:
    int m_Cost = 100;
    float m_CurrentCost = 100.0f;
    bool m_WorkerAssigned = false;
    std::vector<ResourceContainer*> m_ResourceContainers;
    std::vector<zuEntity*> m_SiteEffects;
};
