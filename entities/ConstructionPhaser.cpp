/*
 * Drives the phased build of a structure. The constructor or Load creates the phase models; Update
 * mirrors the phase and completion held by the structure and flags blending; Render draws the
 * current phase with the next one fading in; ShowFinishedStructure deletes the phases. After Load,
 * ResolveReferences must run to find the structure by its saved ID, since Load sets no structure
 * pointer, and it resumes construction without resetting progress. The phaser owns the phase
 * models but not the structure.
 */
#include "entities/ConstructionPhaser.h"

#include "world/EntityFactory.h"
#include "entities/EntityStructure.h"
#include "entities/GameEntity.h"
#include "entities/StructureInfo.h"
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "models/Model.h"
#include "people/Worker.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <tinyxml.h>

#include <string>

zuTypeInfo ConstructionPhaser::s_TypeInfo("ConstructionPhaser", 0, nullptr);
static EntityRegistrar<ConstructionPhaser> s_ConstructionPhaserRegistrar(ConstructionPhaser::s_TypeInfo);

namespace {


// Closes the profiling section on every way out of the draw.
class ProfileSection {
public:
    // Without a game instance no section is opened, and the destructor closes nothing.
    explicit ProfileSection(const char* name) : m_Game(Game::GetInstance()), m_Name(name) {
        if (m_Game) m_Game->BeginProfileSection(m_Name);
    }
    ~ProfileSection() {
        if (m_Game) m_Game->EndProfileSection(m_Name);
    }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    Game* m_Game;
    const char* m_Name;
};

}  // namespace

ConstructionPhaser::ConstructionPhaser() {
    AddKind(KIND_CONSTRUCTION_PHASER);
    SetName("ConstructionPhaser");
    // Drawn after the other visible entities, so the fading phase blends over them.
    SetDrawLate(true);
}

// Runs the default constructor first, so kind, name and late drawing are set here too.
ConstructionPhaser::ConstructionPhaser(zuEntityModel* structureEntity, const std::vector<std::string>& phaseFiles)
    : ConstructionPhaser() {
    m_StructureEntity = structureEntity;
    // This is null when the entity is not a structure: the phases still load, but no phase count
    // is set and Update does nothing.
    m_Structure = dynamic_cast<EntityStructure*>(structureEntity);
    for (const std::string& file : phaseFiles) {
        auto* phase = new zuEntityModel();
        phase->LoadModel(file);
        if (structureEntity) {
            const D3DXVECTOR3 position = structureEntity->GetPosition();
            const D3DXQUATERNION rotation = structureEntity->GetRotation();
            phase->SetPositionRotation(&position, &rotation);
        }
        m_PhaseModels.push_back(phase);
    }
    if (structureEntity) structureEntity->SetVisible(false);
    if (m_Structure) {
        m_Structure->SetPhaseCount(int(m_PhaseModels.size()));
        m_Structure->SetPhase(0, 0.0f, false);
        m_Structure->SetUnderConstruction(true);
        // m_Constructing stays false here, so Render draws the structure itself.
        if (m_PhaseModels.empty()) {
            // Nothing to show being built: the structure stands complete at once.
            m_Structure->SetPhase(0, 1.0f, false);
            m_Finished = true;
        }
    }
}

ConstructionPhaser::~ConstructionPhaser() {
    // The phases are owned here; the structure entity is not deleted.
    for (zuEntityModel* phase : m_PhaseModels) delete phase;
}

void ConstructionPhaser::StartConstruction(bool reset) {
    // Without reset, the loaded phase, time and flags stand, which is how ResolveReferences
    // resumes a saved build.
    if (reset) {
        m_TimeInPhase = 0.0f;
        m_Constructing = true;
        m_Finished = false;
        m_CurrentPhase = 0;
    }
    // Containers are made only for a real structure that has phases to build.
    if (m_StructureEntity && m_StructureEntity->HasKind(EntityStructure::KIND_STRUCTURE) && m_Structure &&
        !m_PhaseModels.empty())
        m_Structure->CreateResourceContainers(0);
}

void ConstructionPhaser::SetStructureText(const StructureInfo* info) {
    if (!info || !m_Structure) return;
    m_Structure->SetName(info->name);
    m_Structure->SetDescription(info->description);
}

void ConstructionPhaser::Update(float seconds) {
    if (!m_Constructing || m_Finished || !m_Structure) return;
    m_AlphaBlending = false;
    int phase = 0;
    // The structure holds the progress; the phaser copies it on each update and only detects a
    // change of phase.
    m_Structure->GetPhase(&phase, &m_PhaseCompletion);
    m_TimeInPhase += seconds;
    if (phase != m_CurrentPhase) {
        // On each phase change, the entity named Foreman says the progress line if it is a Worker.
        zuEntity* foreman = GetWorld() ? GetWorld()->FindEntityByName("Foreman") : nullptr;
        if (auto* worker = dynamic_cast<Worker*>(foreman)) worker->doSay("progress", 2.0f);
        m_CurrentPhase = phase;
        m_TimeInPhase = 0.0f;
    }
    const int count = int(m_PhaseModels.size());
    // Example with 3 phases: phase 0 or 1 keeps blending whatever the completion; phase 2 at 0.6
    // keeps blending; phase 2 at 1.0 falls through and finishes. With no phases the build finishes
    // on the first update.
    if (count > 0 && (phase < count - 1 || m_PhaseCompletion < 1.0f)) {
        m_AlphaBlending = true;
        return;
    }
    m_Finished = true;
    // Collision comes back here, after ResolveReferences turned it off for a loaded build.
    if (m_StructureEntity) m_StructureEntity->SetCollidable(true);
}

void ConstructionPhaser::Render(unsigned char) {
    ProfileSection section("ConstructionPhaser::Draw");
    if (!m_StructureEntity || !m_StructureEntity->GetModel()) return;
    // While constructing but not blending, as before the first update or once finished, the phaser
    // draws nothing.
    if (!m_Constructing)
        m_StructureEntity->Render(0);
    else if (m_AlphaBlending)
        DrawPhases();
}

void ConstructionPhaser::DrawPhases() {
    const int count = int(m_PhaseModels.size());
    zuEntityModel* current = nullptr;
    zuEntityModel* incoming = nullptr;
    // Before the last phase, the pair is the current and next phase models; on the last phase,
    // that phase fades into the structure's own model.
    if (m_CurrentPhase >= 0 && m_CurrentPhase < count - 1) {
        current = m_PhaseModels[m_CurrentPhase];
        incoming = m_PhaseModels[m_CurrentPhase + 1];
    } else if (count > 0 && m_CurrentPhase == count - 1) {
        current = m_PhaseModels[m_CurrentPhase];
        incoming = m_StructureEntity;
    }
    zuModel* currentModel = current ? current->GetModel() : nullptr;
    zuModel* incomingModel = incoming ? incoming->GetModel() : nullptr;
    // A missing model at either end, or a phase index past the list, falls back to drawing the
    // structure.
    if (!currentModel || !incomingModel) {
        m_StructureEntity->Render(0);
        return;
    }
    // The next phase fades in from a fifth to full opacity over its completion.
    currentModel->SetAlpha(1.0f);
    // At completion 0.5 the incoming model is drawn at alpha 0.5 * 0.8 + 0.2 = 0.6.
    incomingModel->SetAlpha(m_PhaseCompletion * 0.8f + 0.2f);
    current->Render(0);
    incoming->Render(0);
}

void ConstructionPhaser::ShowFinishedStructure() {
    for (zuEntityModel* phase : m_PhaseModels) delete phase;
    m_PhaseModels.clear();
    if (m_StructureEntity) m_StructureEntity->SetVisible(true);
    if (HudPort* hud = GetHudPort()) {
        GameEntity* selected = hud->GetSelectedEntity();
        // The pointers are compared as zuEntity; the HUD's selection is cleared only when it holds
        // this phaser.
        if (selected && static_cast<zuEntity*>(selected) == this)
            hud->SelectEntity(nullptr, false);
    }
}

// Returns null while no structure is attached, so hit tests find nothing here.
zuMesh* ConstructionPhaser::GetCollisionMesh(bool* more) {
    return m_StructureEntity ? m_StructureEntity->GetCollisionMesh(more) : nullptr;
}

zuBoundingVolume* ConstructionPhaser::GetBounds() {
    return m_StructureEntity ? m_StructureEntity->GetBounds() : nullptr;
}

bool ConstructionPhaser::GetWorldMatrix(D3DXMATRIX* out) {
    if (!m_StructureEntity) return false;
    // A null out still reports true when a structure is attached.
    if (out) *out = *m_StructureEntity->GetMatrix();
    return true;
}

void ConstructionPhaser::Load(TiXmlElement* element) {
    if (!element) return;
    // Reads the base entity data first, then the phaser's own children by name.
    zuEntity::Load(element);
    zuFileIO::ReadFloatChild("phaseComplete", element, m_PhaseCompletion);
    zuFileIO::ReadFloatChild("timeElapsed", element, m_TimeInPhase);
    zuFileIO::ReadBoolChild("constructing", element, m_Constructing);
    zuFileIO::ReadIntChild("currentPhase", element, m_CurrentPhase);
    // A negative phase is reported as damaged data and reset to 0, so DrawPhases indexes from a
    // valid start.
    if (m_CurrentPhase < 0) {
        zuDamagedValues::Report(element, "negative phase", "<currentPhase> " + std::to_string(m_CurrentPhase));
        m_CurrentPhase = 0;
    }
    // A description without the key names no structure.
    m_StructureID = -1;
    zuFileIO::ReadIntChild("structureID", element, m_StructureID);
    zuFileIO::ReadBoolChild("finished", element, m_Finished);
    zuFileIO::ReadBoolChild("alphaBlending", element, m_AlphaBlending);
    // Each Phase child is rebuilt at its saved place, starting from the origin and the identity
    // rotation set just below before its children are read.
    if (TiXmlElement* phases = zuFileIO::FindChildElement(element, "phaseModels")) {
        for (TiXmlElement* phase = phases->FirstChildElement("Phase"); phase;
             phase = phase->NextSiblingElement("Phase")) {
            std::string file;
            D3DXVECTOR3 position(0, 0, 0);
            D3DXQUATERNION rotation(0, 0, 0, 1);
            zuFileIO::ReadStringChild("model", phase, file);
            zuFileIO::ReadVectorChild("position", phase, position);
            zuFileIO::ReadQuatChild("rotation", phase, rotation);
            auto* model = new zuEntityModel();
            model->LoadModelAt(file, position, rotation);
            m_PhaseModels.push_back(model);
        }
    }
    // "finalPhase" repeats the structure's own model and place; the structure
    // is found again by its ID instead.
}

void ConstructionPhaser::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Save(element);
    zuFileIO::WriteFloatElement(element, "phaseComplete", m_PhaseCompletion);
    zuFileIO::WriteFloatElement(element, "timeElapsed", m_TimeInPhase);
    zuFileIO::WriteBoolElement(element, "constructing", m_Constructing);
    zuFileIO::WriteBoolElement(element, "finished", m_Finished);
    zuFileIO::WriteBoolElement(element, "alphaBlending", m_AlphaBlending);
    zuFileIO::WriteIntElement(element, "currentPhase", m_CurrentPhase);
    // Writes -1 when no structure is attached; ResolveReferences skips that value.
    zuFileIO::WriteIntElement(element, "structureID", m_Structure ? m_Structure->GetEntityID() : -1);
    auto writeModel = [](TiXmlElement* parent, const char* name, zuEntityModel* model) {
        // The child is built on the stack; InsertEndChild adds a copy of it to the parent.
        TiXmlElement child(name);
        zuFileIO::AddTextElement(&child, "model", model->GetModelFileName());
        zuFileIO::WriteVectorElement(&child, "position", model->GetPosition());
        zuFileIO::WriteQuatElement(&child, "rotation", model->GetRotation());
        parent->InsertEndChild(child);
    };
    // An empty phase list writes no phaseModels element.
    if (!m_PhaseModels.empty()) {
        TiXmlElement phases("phaseModels");
        for (zuEntityModel* phase : m_PhaseModels) writeModel(&phases, "Phase", phase);
        element->InsertEndChild(phases);
    }
    if (m_StructureEntity) writeModel(element, "finalPhase", m_StructureEntity);
}

void ConstructionPhaser::ResolveReferences() {
    // The world numbers its entities from 0, so the first one can be the structure.
    if (m_StructureID >= 0 && GetWorld()) {
        if (auto* structure = dynamic_cast<EntityStructure*>(GetWorld()->FindEntityByID(m_StructureID))) {
            m_Structure = structure;
            m_StructureEntity = structure;
            // The structure stays non-collidable until Update finishes the build.
            structure->SetCollidable(false);
        }
    }
    // Each phaser registers with the HUD here, even when no structure was found.
    if (HudPort* hud = GetHudPort()) hud->AddConstructionPhaser(this);
    // Called without reset, so the loaded progress is kept; containers are made again when the
    // structure has phases.
    StartConstruction(false);
}
