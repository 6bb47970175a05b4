// Stands in for a structure while it is being built: the structure is hidden
// and its phase models are drawn instead, the next phase fading in over the
// current one as the workers complete it. Finished once the last phase is
// complete; the HUD then shows the structure again and deletes the phaser.
#pragma once

#include "world/Entity.h"

#include <string>
#include <vector>

class EntityStructure;
struct StructureInfo;
class zuEntityModel;

class ConstructionPhaser : public zuEntity {
public:
    enum { KIND_CONSTRUCTION_PHASER = 23 };

    ConstructionPhaser();
    // Loads one phase model per file at the structure's place, hides the
    // structure and tells it how many phases it has.
    ConstructionPhaser(zuEntityModel* structureEntity, const std::vector<std::string>& phaseFiles);
    ConstructionPhaser(const ConstructionPhaser&) = delete;
    ConstructionPhaser& operator=(const ConstructionPhaser&) = delete;
    ~ConstructionPhaser() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override { zuEntity::Initialize(); }
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    // Hit tests, selection and the HUD see the structure through the phaser.
    zuMesh* GetCollisionMesh(bool* more) override;
    zuBoundingVolume* GetBounds() override;
    bool GetWorldMatrix(D3DXMATRIX* out) override;

    void StartConstruction(bool reset);
    // The structure takes the catalogue item's name and description.
    void SetStructureText(const StructureInfo* info);
    bool IsFinished() const { return m_Finished; }
    void ShowFinishedStructure();

    zuEntityModel* GetStructureEntity() const { return m_StructureEntity; }
    EntityStructure* GetStructure() const { return m_Structure; }
    const std::vector<zuEntityModel*>& GetPhaseModels() const { return m_PhaseModels; }
    float GetPhaseCompletion() const { return m_PhaseCompletion; }
    float GetTimeInPhase() const { return m_TimeInPhase; }
    int GetCurrentPhase() const { return m_CurrentPhase; }
    bool IsConstructing() const { return m_Constructing; }
    bool IsAlphaBlending() const { return m_AlphaBlending; }

    static zuTypeInfo s_TypeInfo;

private:
    void DrawPhases();

    zuEntityModel* m_StructureEntity = nullptr;
    std::vector<zuEntityModel*> m_PhaseModels;
    EntityStructure* m_Structure = nullptr;
    float m_PhaseCompletion = 0.0f;
    float m_TimeInPhase = 0.0f;
    bool m_Constructing = false;
    bool m_Finished = false;
    bool m_AlphaBlending = false;
    int m_CurrentPhase = 0;
    int m_StructureID = 0;
};
