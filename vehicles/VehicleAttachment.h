// An implement that stands on the job site and can be coupled to a vehicle,
// carried rigidly on a bone or dragged behind; and the attacher that drags it.
#pragma once

#include "entities/GameEntity.h"
#include "world/EntityAttacher.h"

#include <functional>

class EntityVehicle;

class VehicleAttachment : public GameEntity {
public:
    enum { KIND_ATTACHMENT = 19 };
    VehicleAttachment();
    ~VehicleAttachment() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override;
    void Update(float seconds) override;
    // Moved by its attacher, it lifts its footprint and puts it down again.
    void OnAttacherMoveBegin(zuEntityAttacher* attacher) override;
    void OnAttacherMoveEnd(zuEntityAttacher* attacher) override;
    void OnOrdersReset(float value) override;

    void SetVehicle(EntityVehicle* vehicle) { m_Vehicle = vehicle; }
    EntityVehicle* GetVehicle() const { return m_Vehicle; }
    zuEntityAttacher* GetAttacher() const { return m_Attacher; }
    void SetPlowing(bool plowing) { m_Plowing = plowing; }
    bool IsPlowing() const { return m_Plowing; }
    bool IsRetracting() const { return m_Retracting; }
    // Marks (2) or clears (0) the footprint on the movers' path layer.
    void SetFootprint(int value);
    void LoadArms();
    zuModel* GetArmsModel() const { return m_ArmsModel; }

    static zuTypeInfo s_TypeInfo;

private:
    std::function<bool()> m_Callbacks[4];
    bool m_BlocksWhenFree = true;
    bool m_Retracting = false;
    zuModel* m_ArmsModel = nullptr;
    EntityVehicle* m_Vehicle = nullptr;
    zuEntityAttacher* m_Attacher = nullptr;
    bool m_Plowing = false;
    int m_PendingAttacherID = -1;
    int m_PendingVehicleID = -1;
};

// Turns the dragged implement toward its vehicle as the vehicle drives.
class DragAttacher : public zuEntityAttacher {
public:
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void UpdateAttachment(zuEntityModel* leader, int leaderBone, zuEntityModel* follower, int followerBone) override;
    void UpdateDrag(zuEntityModel* leader, int leaderBone, zuEntityModel* follower, int followerBone);

    float GetDragLength() const { return m_DragLength; }
    zuEntityModel* GetLeader() const { return m_Leader; }

    static zuTypeInfo s_TypeInfo;

private:
    float m_DragLength = 8.0f;
    zuEntityModel* m_Leader = nullptr;
    // The leader's position at the previous drag update: the distance it has
    // driven since is measured from here.
    D3DXVECTOR3 m_LastLeaderPosition{0.0f, 0.0f, 0.0f};
    bool m_HasLastPosition = false;
};
