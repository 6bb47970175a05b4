// The articulated dump truck: ordered onto a "Dump" marker it drives there,
// then hauls for as long as the order stands: it finds a dirt pile, takes a
// load from it, brings the load back to the marker's centre, raises its bed
// (the load shrinks and a spray of dirt pours out), raises the ground under
// itself a little and lowers the bed again.
#pragma once

#include "vehicles/EntityVehicle.h"

class zuParticleEmitter;
class zuStateArchive;

class EntityVehicle_ArticulatedTruck : public EntityVehicle_Construction {
public:
    static const char* const kLoadDirt;    // the load shown in the bed
    static const char* const kDumpBedBone;  // the bed's hinge

    EntityVehicle_ArticulatedTruck();
    ~EntityVehicle_ArticulatedTruck() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override;
    void Update(float seconds) override;
    bool CanDoTask(int taskID) override { return taskID == 12; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;
    bool RunJob(GameTask* task, float seconds) override;

    // One frame of the haul; the haul never ends by itself (always false).
    bool HaulStep(GameTask* task, float seconds);

    // The pile being fetched, found again by id each time: another truck or
    // a loader may have taken the last of it in the meantime.
    zuEntityModel* GetDirtPile() const;
    int GetDirtPileID() const { return m_DirtPileID; }
    zuParticleEmitter* GetDirtEmitter() const { return m_DirtEmitter; }
    float GetLoad() const { return m_Load; }
    bool IsFull() const { return full; }

    int SubStage = 0;
    int CurrentNode = 0;
    bool full = false;

    static zuTypeInfo s_TypeInfo;

private:
    zuEntityModel* FindPile() const;
    // The saved fields besides the pile, named once for both directions.
    void StateFields(zuStateArchive& archive);

    float m_Load = 1.0f;
    zuParticleEmitter* m_DirtEmitter = nullptr;
    zuModel* m_LoadDirt = nullptr;
    int m_DirtPileID = -1;
};
