// Everything the player buys from the structure catalogue and places on the
// site: what the catalogue says about it, the state of its construction or
// demolition, the material containers of its building site and the marks it
// leaves on the path grid and the ground.
#pragma once

#include "entities/GameEntity.h"
#include "framework/sound/SoundHandle.h"

#include <functional>
#include <string>
#include <vector>

class ResourceContainer;
class StructureAttachment;
class zuStateArchive;
class zuTerrainDecal;
struct StructureInfo;

class EntityStructure : public GameEntity {
public:
    enum { KIND_STRUCTURE = 20 };
    // Path-grid layer and values under and around a structure.
    enum { PATH_LAYER = 2, PATH_VALUE_UNDER = 2, PATH_VALUE_AROUND = 3 };
    // The HUD's game mode in which construction progress is frozen.
    enum { FROZEN_GAME_MODE = 5 };
    static const char* const RADAR_ICON;
    static const char* const DEMOLISH_SOUND;
    static constexpr float DUST_SECONDS = 3.0f;

    EntityStructure();
    ~EntityStructure() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    void SetSelected(bool selected, int extra) override;
    void OnOrdersReset(float seconds) override;

    virtual bool StructureCallback() { return true; }
    // Removes the structure from its world with a sound and a cloud of dust.
    virtual void Demolish();
    // The workers building, repairing or tearing down this structure, by
    // trade, into the counts asked for (any may be null); answers the sum.
    // A rider counts as an operator when he sits in a construction machine.
    int CountWorkersOnStructure(int* construction, int* journeymen, int* masters, int* operators);
    // The current phase and completion while building or tearing down (true);
    // otherwise the phase count and 1.0 (false).
    virtual bool GetPhase(int* phase, float* completion) const;
    virtual void SetPhase(int phase, float completion, bool force);
    virtual bool AcceptsBone(int workKind, int boneIndex) { (void)workKind; (void)boneIndex; return true; }
    virtual bool IsAvailable() { return true; }
    virtual bool IsSpecialStructure() { return false; }
    // Stocks the building site with material; does nothing while the
    // structure already has its containers.
    virtual void CreateResourceContainers(int unused);
    virtual void ExtraHook() {}

    // Takes over a catalogue record; keepModel leaves the model as it is.
    void ApplyStructureInfo(const StructureInfo& info, bool keepModel);
    void SetDecal(const std::string& texture, float scaleX, float scaleZ, int offsetX, int offsetZ);
    void ReapplyDecal();
    void SetSelectSound(const std::string& file);
    // Lays the footprint decal on the terrain over a rectangle relative to
    // the structure's position: min x, min z, max x, max z.
    void CreateFootprintDecal(float minX, float minZ, float maxX, float maxZ);
    void FlattenGround();
    void SpawnDemolitionDust();

    // Footprint cells over a size: ceiling of size / cell, raised to even.
    static int FootprintCellCount(float size, int cellSize);
    // Quarter turns of the footprint decal for a facing; a diagonal takes
    // the x axis's turn.
    static int FacingQuarterTurns(const D3DXQUATERNION& rotation);

    // Resource containers of the building site.
    ResourceContainer* FindNearestResourceContainer(const std::string& type, const D3DXVECTOR3& position, int mode);
    void RemoveResourceContainers();
    void TeleportEntity(zuEntityModel* entity);
    std::vector<ResourceContainer*>& GetResourceContainers() { return m_ResourceContainers; }
    std::vector<zuEntity*>& GetSiteEffects() { return m_SiteEffects; }

    int GetAttachableCount() const { return static_cast<int>(m_Attachables.size()); }
    StructureAttachment* GetAttachable(int index) const;
    // Appends an attachment; the structure owns it from then on.
    void AddAttachable(StructureAttachment* attachment);

    void SetRelocatable(int relocatable) { m_Relocatable = relocatable; }
    int GetRelocatable() const { return m_Relocatable; }
    // Also sets the current value to the cost.
    void SetCost(int cost) {
        m_Cost = cost;
        m_CurrentCost = static_cast<float>(cost);
    }
    int GetCost() const { return m_Cost; }
    void SetCurrentCost(float value) { m_CurrentCost = value; }
    float GetCurrentCost() const { return m_CurrentCost; }
    float GetCondition() const { return m_CurrentCost / m_Cost; }
    void SetTimeToBuild(float days) { m_TimeToBuild = days; }
    float GetTimeToBuild() const { return m_TimeToBuild; }
    void SetRepairTime(float time) { m_RepairTime = time; }
    float GetRepairTime() const { return m_RepairTime; }
    void SetMinRepairTime(float time) { m_MinRepairTime = time; }
    float GetMinRepairTime() const { return m_MinRepairTime; }
    void SetRepairSkillRequired(unsigned char skill) { m_RepairSkillRequired = skill; }
    unsigned char GetRepairSkillRequired() const { return m_RepairSkillRequired; }
    void SetCapacity(int capacity) { m_Capacity = capacity; }
    int GetCapacity() const { return m_Capacity; }
    void SetComfortRating(int rating) { m_ComfortRating = rating; }
    int GetComfortRating() const { return m_ComfortRating; }
    void SetPlacedOnFlat(bool on) { m_PlacedOnFlat = on; }
    bool GetPlacedOnFlat() const { return m_PlacedOnFlat; }
    void SetPlacedOnGraded(bool on) { m_PlacedOnGraded = on; }
    bool GetPlacedOnGraded() const { return m_PlacedOnGraded; }
    void SetPlacedOnPavement(bool on) { m_PlacedOnPavement = on; }
    bool GetPlacedOnPavement() const { return m_PlacedOnPavement; }
    bool GetFourthGroundFlag() const { return m_FourthGroundFlag; }
    void SetPhaseCount(int count) { m_PhaseCount = count; }
    int GetPhaseCount() const { return m_PhaseCount; }
    void SetUnderConstruction(bool on) { m_UnderConstruction = on; }
    bool IsUnderConstruction() const { return m_UnderConstruction; }
    // Ignored while the structure is under construction.
    void SetUnderDestruction(bool on);
    bool IsUnderDestruction() const { return m_UnderDestruction; }
    int GetRepairedAtLeastOnce() const { return m_RepairedAtLeastOnce; }
    int GetLastCheckedYear() const { return m_LastCheckedYear; }
    unsigned GetMaintenanceDay() const { return m_MaintenanceDay; }
    const std::string& GetSelectSoundFile() const { return m_SelectSoundFile; }
    const SoundHandle& GetSelectSound() const { return m_SelectSound; }
    bool IsSelectSoundPending() const { return m_SelectSoundPending; }
    const std::string& GetDecalTexture() const { return m_DecalTexture; }
    const std::string& GetPreviewImage() const { return m_PreviewImage; }
    float GetDecalScaleX() const { return m_DecalScaleX; }
    float GetDecalScaleZ() const { return m_DecalScaleZ; }
    int GetDecalOffsetX() const { return m_DecalOffsetX; }
    int GetDecalOffsetZ() const { return m_DecalOffsetZ; }
    zuTerrainDecal* GetFootprintDecal() const { return m_FootprintDecal; }
    void SetRepairCost(float cost) { m_RepairCost = cost; }
    float GetRepairCost() const { return m_RepairCost; }
    void SetWorkerAssigned(bool assigned) { m_WorkerAssigned = assigned; }
    bool IsWorkerAssigned() const { return m_WorkerAssigned; }
    unsigned GetRayCastType() const { return m_RayCastType; }
    const std::string& GetAmbientAnimation() const { return m_AmbientAnim; }

    static zuTypeInfo s_TypeInfo;

protected:
    // Stores a phase and completion as they are.
    void StoreProgress(int phase, float completion) {
        m_CurrentPhase = phase;
        m_PhaseCompletion = completion;
    }

private:
    void ClearAttachables();
    void MarkPathGrid(unsigned char under, unsigned char around);
    // The run-time state a saved game keeps, read or written in one list.
    void StateFields(zuStateArchive& archive);

    int m_PhaseCount = 0;
    bool m_UnderConstruction = false;
    bool m_UnderDestruction = false;
    int m_CurrentPhase = 0;
    float m_PhaseCompletion = 0.0f;
    std::vector<StructureAttachment*> m_Attachables;
    bool m_PlacedOnFlat = false;
    bool m_PlacedOnGraded = true;
    bool m_PlacedOnPavement = false;
    bool m_FourthGroundFlag = false;
    int m_Capacity = 0;
    int m_ComfortRating = 0;
    std::string m_AmbientAnim;
    bool m_PlayAmbientAnim = false;
    int m_Relocatable = 0;
    int m_RepairedAtLeastOnce = 0;
    int m_Cost = 100;
    float m_CurrentCost = 100.0f;
    float m_TimeToBuild = 200.0f;
    float m_RepairTime = 20.0f;
    float m_MinRepairTime = 10.0f;
    unsigned char m_RepairSkillRequired = 5;
    int m_LastCheckedYear = -1;
    unsigned m_MaintenanceDay = 0;
    bool m_MaintenanceDayKnown = false;
    // The ground under it has been levelled: by this structure, or, for one
    // read from a world file, by the terrain's own saved edits.
    bool m_GroundLevelled = false;
    std::string m_SelectSoundFile;
    SoundHandle m_SelectSound;
    bool m_SelectSoundPending = true;
    std::string m_DecalTexture;
    std::string m_PreviewImage;
    float m_DecalScaleX = 1.0f;
    float m_DecalScaleZ = 1.0f;
    int m_DecalOffsetX = 0;
    int m_DecalOffsetZ = 0;
    zuTerrainDecal* m_FootprintDecal = nullptr;
    float m_RepairCost = 0.0f;
    bool m_WorkerAssigned = false;
    unsigned m_RayCastType = 8;
    std::vector<ResourceContainer*> m_ResourceContainers;
    std::vector<zuEntity*> m_SiteEffects;
    bool m_PathMarked = false;
    std::function<bool()> m_Callback;
};
