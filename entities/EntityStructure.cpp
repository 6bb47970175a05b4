/*
 * Models a structure placed on the site. It takes its model, costs, build and repair times, decal
 * and attachment joints from a catalogue record, reads and writes its description and run-time
 * state, and tracks construction or demolition phases against scenario goals. Load runs before
 * Initialize and sets flags that Initialize reads. Initialize then marks the path grid, draws a
 * maintenance day, levels the ground once and lays a footprint decal. The destructor and Demolish
 * undo those marks. Demolish also runs the callbacks of every task involving the structure before
 * the world deletes it.
 */
#include "entities/EntityStructure.h"

#include "world/EntityFactory.h"
#include "entities/GameTask.h"
#include "entities/StructureAttachment.h"
#include "entities/StructureInfo.h"
#include "entities/TaskManager.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "framework/Random.h"
#include "framework/StateArchive.h"
#include "game/Scenario.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "world/AStarPathManager.h"
#include "world/World.h"
#include "world/environment/GameEmitters.h"

#include "entities/ResourceContainer.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

// Type info with GameEntity as its parent, so kind checks against GameEntity also accept this
// type.
zuTypeInfo EntityStructure::s_TypeInfo("EntityStructure", 1, &GameEntity::s_TypeInfo);
// Built during static initialisation, so the registrar has this type before any world file is
// read.
static EntityRegistrar<EntityStructure> s_EntityStructureRegistrar(EntityStructure::s_TypeInfo);

const char* const EntityStructure::RADAR_ICON = "UI/qor_hud/radar_structure.bmp";
const char* const EntityStructure::DEMOLISH_SOUND = "resources/sounds/structures/demolish.wav";

namespace {


// Lower-cases a copy, so the model loader's ".xml" test also matches names like "Barn.XML". The
// cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

EntityStructure::EntityStructure() {
    AddKind(KIND_STRUCTURE);
    SetShowEventMarkers(false);
    // Routes the stored callback through the virtual StructureCallback, so a subclass override is
    // what runs.
    m_Callback = [this]() { return StructureCallback(); };
}

EntityStructure::~EntityStructure() {
    zuWorld* world = GetWorld();
    // The footprint decal is handed back to the terrain only while a world with terrain still
    // exists.
    if (m_FootprintDecal && world && world->GetTerrain()) {
        world->GetTerrain()->RemoveDecal(m_FootprintDecal);
        m_FootprintDecal = nullptr;
    }
    ClearAttachables();
    // The select sound is stopped before its handle is released.
    if (m_SelectSound.IsValid()) {
        if (SoundWizard* sound = SoundWizard::GetInstance()) {
            sound->Stop(m_SelectSound);
            sound->ReleaseSound(m_SelectSound);
        }
    }
    if (HudPort* hud = GetHudPort()) hud->RemoveRadarIcon(this);
    // One never put down (a placement given up) leaves the marks of what
    // stands there alone.
    if (m_PathMarked) MarkPathGrid(0, 0);
    // A structure that goes without being torn down (the world clearing
    // itself) leaves no task aimed at it.
    if (TaskManager* tasks = TaskManager::GetInstance()) {
        // A RepairStructureTask still holding this structure gets a null structure, and every
        // involved task drops it, so none keeps a pointer to freed memory.
        std::vector<GameTask*> involving;
        tasks->GetTasksInvolving(this, involving);
        for (GameTask* task : involving) {
            if (auto* work = dynamic_cast<RepairStructureTask*>(task))
                if (work->GetStructure() == this) work->SetStructure(nullptr);
            task->ForgetInvolvedEntity(this);
        }
    }
    // The containers are world entities: the world deletes them.
    m_ResourceContainers.clear();
    // Site effects belong to the structure. They go through the world when there is one, and are
    // deleted directly otherwise.
    for (zuEntity* effect : m_SiteEffects) {
        if (world)
            world->DeleteEntity(effect, false);
        else
            delete effect;
    }
    m_SiteEffects.clear();
}

// ---- catalogue record ------------------------------------------------------------

void EntityStructure::ApplyStructureInfo(const StructureInfo& info, bool keepModel) {
    // With keepModel false, the current model is detached before it is released, so the entity
    // never holds a released model.
    if (!keepModel) {
        zuModelManager* models = zuModelManager::GetInstance();
        if (zuModel* old = GetModel()) {
            SetModel(nullptr);
            if (models) models->ReleaseModel(old);
        }
        // The file name is recorded even when it is empty or its load fails.
        m_ModelFileName = info.modelFile;
        if (models && !info.modelFile.empty()) {
            // Any name containing ".xml" in any case goes to the definition loader. Other names go
            // to the plain model cache.
            zuModel* model = Lower(info.modelFile).find(".xml") != std::string::npos
                                 ? models->LoadModelDefinition(info.modelFile)
                                 : models->GetModel(info.modelFile);
            if (model) SetModel(model);
        }
    }
    SetName(info.name);
    SetRelocatable(info.relocatable ? 1 : 0);
    // SetCost also sets the current cost to the full cost, so a freshly applied record starts at
    // condition 1.0.
    SetCost(info.cost);
    SetTimeToBuild(info.constructionTime);
    SetRepairTime(info.repairTime);
    SetMinRepairTime(info.minRepairTime);
    SetRepairSkillRequired(info.repairSkill);
    SetSelectSound(info.selectSoundFile);
    SetCapacity(info.capacity);
    SetPlacedOnFlat(info.placedOnFlat);
    SetPlacedOnPavement(info.placedOnPavement);
    SetPlacedOnGraded(info.placedOnGraded);
    SetDecal(info.decalTexture, info.decalScaleX, info.decalScaleZ, info.decalOffsetX, info.decalOffsetZ);
    SetComfortRating(info.comfortRating);
    m_RepairedAtLeastOnce = 0;
    m_AmbientAnim = info.ambientAnim;
    // Alpha sorting is switched off on whichever model the structure holds, including the kept one
    // when keepModel is true.
    if (!info.sortAlpha && GetModel()) GetModel()->DisableAlphaSorting();
    m_PreviewImage = info.previewIcon;
    // The record's joints are appended to the existing list, not swapped in. Load replaces the
    // whole list when the saved file carries one.
    for (const StructureInfoAttachable& item : info.attachables) {
        StructureAttachment* attachment = new StructureAttachment();
        attachment->type = item.type;
        attachment->boneIn = item.boneIn;
        attachment->boneOut = item.boneOut;
        attachment->attachTo = item.attachTo;
        m_Attachables.push_back(attachment);
    }
}

// Only stores the values. CreateFootprintDecal reads only the texture; the scales and offsets are
// kept for Save.
void EntityStructure::SetDecal(const std::string& texture, float scaleX, float scaleZ, int offsetX, int offsetZ) {
    m_DecalTexture = texture;
    m_DecalScaleX = scaleX;
    m_DecalScaleZ = scaleZ;
    m_DecalOffsetX = offsetX;
    m_DecalOffsetZ = offsetZ;
}

void EntityStructure::ReapplyDecal() {
    SetDecal(m_DecalTexture, m_DecalScaleX, m_DecalScaleZ, m_DecalOffsetX, m_DecalOffsetZ);
}

// The file name is stored even without a sound system. Any earlier handle is released before the
// new one is created.
void EntityStructure::SetSelectSound(const std::string& file) {
    m_SelectSoundFile = file;
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound) return;
    if (m_SelectSound.IsValid()) sound->ReleaseSound(m_SelectSound);
    m_SelectSound = sound->CreateSound(file, false, false, D3DVECTOR{0, 0, 0}, 100.0f, 4.0f, false);
}

StructureAttachment* EntityStructure::GetAttachable(int index) const {
    // Out-of-range indices, negative ones included, yield null.
    return index >= 0 && index < GetAttachableCount() ? m_Attachables[index] : nullptr;
}

void EntityStructure::AddAttachable(StructureAttachment* attachment) {
    // A null attachment is ignored. The list owns what it holds, and ClearAttachables deletes it.
    if (attachment) m_Attachables.push_back(attachment);
}

void EntityStructure::ClearAttachables() {
    for (StructureAttachment* attachment : m_Attachables) delete attachment;
    m_Attachables.clear();
}

// ---- description and state -----------------------------------------------------

void EntityStructure::Load(TiXmlElement* element) {
    // The base class reads the name first, and the catalogue lookup below depends on that name.
    GameEntity::Load(element);
    if (!element) return;
    // The world file's terrain keeps the levelled ground: levelled again it
    // would sink by a tenth and add its edits once more on every load.
    m_GroundLevelled = true;
    if (HudPort* hud = GetHudPort()) {
        StructureInfo info;
        // The catalogue record is applied first with the model kept. Every child element read
        // afterwards overrides the record's value, so the saved file wins.
        if (hud->FindStructureInfo(info, GetName())) ApplyStructureInfo(info, true);
    }
    zuFileIO::ReadBoolChild("placedOnFlat", element, m_PlacedOnFlat);
    zuFileIO::ReadBoolChild("placedOnPavement", element, m_PlacedOnPavement);
    zuFileIO::ReadBoolChild("placedOnGraded", element, m_PlacedOnGraded);
    // The day counts as known only when the file has one. Otherwise Initialize draws it.
    unsigned int day = m_MaintenanceDay;
    if (zuFileIO::ReadUIntChild("dayPMOccurs", element, day)) {
        m_MaintenanceDay = day;
        m_MaintenanceDayKnown = true;
    }
    zuFileIO::ReadFloatChild("repairCost", element, m_RepairCost);
    zuFileIO::ReadIntChild("numberOfConstructionPhases", element, m_PhaseCount);
    zuFileIO::ReadIntChild("isRelocatable", element, m_Relocatable);
    zuFileIO::ReadIntChild("cost", element, m_Cost);
    zuFileIO::ReadFloatChild("timeToBuild", element, m_TimeToBuild);
    zuFileIO::ReadFloatChild("repairTime", element, m_RepairTime);
    zuFileIO::ReadFloatChild("minRepairTime", element, m_MinRepairTime);
    zuFileIO::ReadByteChild("repairSkillRequired", element, m_RepairSkillRequired);
    zuFileIO::ReadStringChild("selectSoundFile", element, m_SelectSoundFile);
    zuFileIO::ReadBoolChild("playSelectSound", element, m_SelectSoundPending);
    zuFileIO::ReadStringChild("decalTexture", element, m_DecalTexture);
    zuFileIO::ReadFloatChild("decalTextureScaleX", element, m_DecalScaleX);
    zuFileIO::ReadFloatChild("decalTextureScaleZ", element, m_DecalScaleZ);
    zuFileIO::ReadIntChild("decalTextureOffsetX", element, m_DecalOffsetX);
    zuFileIO::ReadIntChild("decalTextureOffsetZ", element, m_DecalOffsetZ);
    // Read through an int and cast back, because the reader fills ints.
    int rayCastType = static_cast<int>(m_RayCastType);
    if (zuFileIO::ReadIntChild("rayCastType", element, rayCastType)) m_RayCastType = static_cast<unsigned>(rayCastType);
    zuFileIO::ReadStringChild("previewImage", element, m_PreviewImage);
    if (const TiXmlElement* list = element->FirstChildElement("attachables")) {
        // The saved list is the whole list the structure had, the catalogue's
        // joints included: it replaces them, or every save and load would
        // add the catalogue's joints once more.
        ClearAttachables();
        for (const TiXmlElement* item = list->FirstChildElement("attachable"); item;
             item = item->NextSiblingElement("attachable")) {
            StructureAttachment* attachment = new StructureAttachment();
            attachment->Load(item);
            m_Attachables.push_back(attachment);
        }
    }
}

// Writes the same element names Load reads. Order does not matter, but a renamed element here must
// be renamed there too.
void EntityStructure::Save(TiXmlElement* element) {
    GameEntity::Save(element);
    if (!element) return;
    zuFileIO::WriteBoolElement(element, "placedOnGraded", m_PlacedOnGraded);
    zuFileIO::WriteBoolElement(element, "placedOnPavement", m_PlacedOnPavement);
    zuFileIO::WriteBoolElement(element, "placedOnFlat", m_PlacedOnFlat);
    // Always written, so a saved structure keeps its day when loaded again.
    zuFileIO::WriteULongElement(element, "dayPMOccurs", m_MaintenanceDay);
    zuFileIO::WriteFloatElement(element, "repairCost", m_RepairCost);
    zuFileIO::WriteIntElement(element, "numberOfConstructionPhases", m_PhaseCount);
    zuFileIO::WriteIntElement(element, "isRelocatable", m_Relocatable);
    zuFileIO::WriteIntElement(element, "cost", m_Cost);
    zuFileIO::WriteFloatElement(element, "timeToBuild", m_TimeToBuild);
    zuFileIO::WriteFloatElement(element, "repairTime", m_RepairTime);
    zuFileIO::WriteFloatElement(element, "minRepairTime", m_MinRepairTime);
    zuFileIO::WriteByteElement(element, "repairSkillRequired", m_RepairSkillRequired);
    zuFileIO::AddTextElement(element, "selectSoundFile", m_SelectSoundFile);
    zuFileIO::WriteBoolElement(element, "playSelectSound", m_SelectSoundPending);
    zuFileIO::AddTextElement(element, "decalTexture", m_DecalTexture);
    zuFileIO::AddTextElement(element, "previewImage", m_PreviewImage);
    zuFileIO::WriteFloatElement(element, "decalTextureScaleX", m_DecalScaleX);
    zuFileIO::WriteFloatElement(element, "decalTextureScaleZ", m_DecalScaleZ);
    zuFileIO::WriteIntElement(element, "decalTextureOffsetX", m_DecalOffsetX);
    zuFileIO::WriteIntElement(element, "decalTextureOffsetZ", m_DecalOffsetZ);
    zuFileIO::WriteUIntElement(element, "rayCastType", m_RayCastType);
    // With no joints, the element is left out entirely. Load then keeps the catalogue's joints
    // instead of clearing them.
    if (!m_Attachables.empty()) {
        TiXmlElement* list = zuFileIO::AddElement(element, "attachables");
        for (const StructureAttachment* attachment : m_Attachables) attachment->Save(list);
    }
}

// Reads and writes go through the one field list in StateFields, so both directions stay in step.
// Only the archive's direction differs.
void EntityStructure::LoadState(TiXmlElement* element) {
    GameEntity::LoadState(element);
    if (!element) return;
    zuStateArchive archive = zuStateArchive::Reader(element);
    StateFields(archive);
}

void EntityStructure::SaveState(TiXmlElement* element) {
    GameEntity::SaveState(element);
    if (!element) return;
    zuStateArchive archive = zuStateArchive::Writer(element);
    StateFields(archive);
}

// Each name is the key in the saved state. Changing a name breaks loading of states saved under
// the old one.
void EntityStructure::StateFields(zuStateArchive& archive) {
    archive.Field("repairedatleastonce", m_RepairedAtLeastOnce);
    archive.Field("currentCost", m_CurrentCost);
    archive.Field("lastCheckedYear", m_LastCheckedYear);
    archive.Field("underConstruction", m_UnderConstruction);
    archive.Field("underDestruction", m_UnderDestruction);
    archive.Field("currentConstructionPhase", m_CurrentPhase);
    archive.Field("constructionPhaseCompletion", m_PhaseCompletion);
    // A structure whose worker was saved at work keeps him after a load.
    archive.Field("workerAssigned", m_WorkerAssigned);
}

// ---- life in the world -----------------------------------------------------------

void EntityStructure::MarkPathGrid(unsigned char under, unsigned char around) {
    // Writes `under` over the structure's bounds and `around` along their border on the path
    // layer. Initialize passes 2 and 3, and the destructor passes 0 and 0.
    zuWorld* world = GetWorld();
    zuBoundingVolume* bounds = world ? GetBounds() : nullptr;
    zuAStarPathManager* paths = world ? world->GetPathManager() : nullptr;
    // Without bounds or a path manager nothing is written, and the marked flag stays as it was.
    if (!bounds || !paths) return;
    // Any non-zero `under` counts as marked. Clearing with 0 resets the flag.
    m_PathMarked = under != 0;
    const D3DXVECTOR3 low(bounds->min[0], bounds->min[1], bounds->min[2]);
    const D3DXVECTOR3 high(bounds->max[0], bounds->max[1], bounds->max[2]);
    paths->SetAreaLayer(PATH_LAYER, low, high, under);
    paths->SetAreaBorderLayer(PATH_LAYER, low, high, around, true);
}

void EntityStructure::Initialize() {
    GameEntity::Initialize();
    // Initialize marks the grid before anything else, including for loaded structures.
    MarkPathGrid(PATH_VALUE_UNDER, PATH_VALUE_AROUND);
    // A new structure draws its maintenance day; a loaded one keeps its own.
    if (!m_MaintenanceDayKnown) {
        // Drawn from RandomInt over the number of days in a year.
        m_MaintenanceDay = static_cast<unsigned>(RandomInt(AppWorld::GetDaysPerYear()));
        m_MaintenanceDayKnown = true;
    }
    if (HudPort* hud = GetHudPort()) hud->AddRadarIcon(RADAR_ICON, this);
    // The ambient animation plays only when its flag is set, a name was given and a model is
    // loaded.
    if (m_PlayAmbientAnim && !m_AmbientAnim.empty() && GetModel())
        GetModel()->PlayAnimation(m_AmbientAnim, true, 0.0f, 1.0f, 0);
    // Loaded structures arrive with m_GroundLevelled set by Load, so only newly placed ones
    // flatten the terrain.
    if (!m_GroundLevelled) {
        FlattenGround();
        m_GroundLevelled = true;
    }
    zuBoundingVolume* bounds = GetBounds();
    if (bounds && !m_FootprintDecal) {
        const D3DXVECTOR3 position = GetPosition();
        // Bounds are passed relative to the position because CreateFootprintDecal adds the
        // position back. For example, position x 40 and bounds x 36..44 give -4..4.
        CreateFootprintDecal(bounds->min[0] - position.x, bounds->min[2] - position.z, bounds->max[0] - position.x,
                             bounds->max[2] - position.z);
    }
}

void EntityStructure::Update(float seconds) { GameEntity::Update(seconds); }

// Needs an AppWorld with terrain, plus bounds. Otherwise it does nothing.
void EntityStructure::FlattenGround() {
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    zuBoundingVolume* bounds = GetBounds();
    if (!terrain || !bounds) return;
    const D3DXVECTOR3 position = GetPosition();
    const float height = terrain->GetHeight(position.x, position.z);
    const D3DXVECTOR3 box[2] = {D3DXVECTOR3(bounds->min[0], bounds->min[1], bounds->min[2]),
                                D3DXVECTOR3(bounds->max[0], bounds->max[1], bounds->max[2])};
    // Levels the bounding rectangle to 0.1 below the height at the structure's position. For
    // example, ground height 12.0 gives 11.9.
    world->FlattenTerrainRect(height - 0.1f, box, false);
}

// For example, size 10 with cell 4 gives ceil(2.5) = 3, raised to 4. Size 8 gives 2, which stays.
// A cell size of zero or less yields 0.
int EntityStructure::FootprintCellCount(float size, int cellSize) {
    if (cellSize <= 0) return 0;
    int count = static_cast<int>(std::ceil(size / static_cast<float>(cellSize)));
    if (count % 2 != 0) ++count;
    return count;
}

// Turns +z by the rotation. Dominant +z gives 0 and -z gives 2; otherwise +x gives 1 and -x gives
// 3. For example, a 90° yaw faces (1,0,0) and gives 1, and a 180° yaw gives 2.
int EntityStructure::FacingQuarterTurns(const D3DXQUATERNION& rotation) {
    D3DXMATRIX matrix;
    D3DXMatrixRotationQuaternion(&matrix, &rotation);
    const D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 facing;
    D3DXVec3TransformNormal(&facing, &forward, &matrix);
    // Rounding noise of the turn must not tip a diagonal off the x axis.
    const float x = std::fabs(facing.x), z = std::fabs(facing.z);
    if (x < z && z - x > 1e-5f) return facing.z > 0.0f ? 0 : 2;
    return facing.x > 0.0f ? 1 : 3;
}

void EntityStructure::CreateFootprintDecal(float minX, float minZ, float maxX, float maxZ) {
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    if (!terrain) return;
    // Any old decal is removed first, so a later early return leaves the structure with no decal.
    if (m_FootprintDecal) {
        terrain->RemoveDecal(m_FootprintDecal);
        m_FootprintDecal = nullptr;
    }
    const int cell = static_cast<int>(terrain->GetCellSize());
    if (cell <= 0) return;
    // Cell counts are rounded up to even, as in FootprintCellCount.
    const int across = FootprintCellCount(maxX - minX, cell);
    const int along = FootprintCellCount(maxZ - minZ, cell);
    if (across <= 0 || along <= 0) return;
    const D3DXVECTOR3 position = GetPosition();
    // The first column and row truncate toward zero. For example, position x 40 plus min -4 over
    // cell 4 gives column 9.
    const int firstColumn = static_cast<int>((position.x + minX) / static_cast<float>(cell));
    const int firstRow = static_cast<int>((position.z + minZ) / static_cast<float>(cell));
    const unsigned int white = zuTerrainDecal::kOpaqueWhite;
    // The texture is stretched over the footprint: each cell takes 1/across of it in x and 1/along
    // in z.
    zuTerrainDecal* decal = new zuTerrainDecal(terrain, m_DecalTexture, firstColumn, firstRow, across, along,
                                               1.0f / static_cast<float>(across), 1.0f / static_cast<float>(along),
                                               true, &white, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
    decal->SetRotation(FacingQuarterTurns(GetRotation()));
    terrain->AddDecal(decal);
    // The pointer is kept so the destructor and the next call can take the decal back off the
    // terrain.
    m_FootprintDecal = decal;
}

// ---- selection -------------------------------------------------------------------

void EntityStructure::SetSelected(bool selected, int extra) {
    GameEntity::SetSelected(selected, extra);
    // Selecting only flags the sound; OnOrdersReset plays it. Deselecting clears the flag and
    // stops any playback.
    if (selected) {
        m_SelectSoundPending = true;
        return;
    }
    m_SelectSoundPending = false;
    if (m_SelectSound.IsValid())
        if (SoundWizard* sound = SoundWizard::GetInstance()) sound->Stop(m_SelectSound);
}

void EntityStructure::OnOrdersReset(float seconds) {
    GameEntity::OnOrdersReset(seconds);
    SoundWizard* sound = SoundWizard::GetInstance();
    // Plays once per selection, and never over itself. The flag clears only after a play starts.
    if (m_SelectSoundPending && sound && m_SelectSound.IsValid() && !sound->IsPlaying(m_SelectSound)) {
        sound->Play(m_SelectSound, false, SoundWizard::GetEffectVolume());
        m_SelectSoundPending = false;
    }
    // Called on every orders reset, whether or not the sound played.
    RemoveTask("Repair");
}

// ---- construction, repair and demolition -------------------------------------------

void EntityStructure::SetUnderDestruction(bool on) {
    // Switching demolition on is ignored during construction. Switching it off is always accepted.
    if (on && m_UnderConstruction) return;
    m_UnderDestruction = on;
}

// For example, building phase 2 at 0.4 reports 2 and 0.4 and returns true. Idle with 5 phases, it
// reports 5 and 1.0 and returns false.
bool EntityStructure::GetPhase(int* phase, float* completion) const {
    const bool working = m_UnderConstruction || m_UnderDestruction;
    if (phase) *phase = working ? m_CurrentPhase : m_PhaseCount;
    if (completion) *completion = working ? m_PhaseCompletion : 1.0f;
    return working;
}

void EntityStructure::SetPhase(int phase, float completion, bool force) {
    HudPort* hud = GetHudPort();
    // While the HUD is in the frozen mode, no progress is stored, forced or not.
    if (hud && hud->GetGameMode() == FROZEN_GAME_MODE) return;
    if (!force && !m_UnderConstruction) return;
    // Overflow rolls into the next phase at full completion. For example, phase 1 at 1.2 becomes
    // phase 2 at 1.0.
    if (completion > 1.0f) {
        ++phase;
        completion = 1.0f;
    }
    // With no phases, progress is pinned at 0 and 1.0.
    if (m_PhaseCount == 0) {
        phase = 0;
        completion = 1.0f;
    } else if (phase > m_PhaseCount) {
        phase = m_PhaseCount - 1;
        completion = 1.0f;
    }
    m_CurrentPhase = phase;
    m_PhaseCompletion = completion;
    // Forced calls only store progress; they never touch scenario goals or construction state.
    if (force) return;

    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    if (!scenario) return;
    // Only the first goal that tracks this entity is updated. Without such a goal, this method
    // never ends construction.
    for (int i = 0; i < scenario->GetGoalCount(); ++i) {
        ScenarioGoal* goal = scenario->GetGoal(i);
        if (!goal || !goal->HasSubGoal(GetEntityID())) continue;
        float overall = 1.0f;
        if (m_PhaseCount > 0)
            overall = static_cast<float>(phase + 1) / static_cast<float>(m_PhaseCount) * completion;
        if (overall >= 1.0f) {
            if (hud) hud->RefreshRadarImage();
            m_UnderConstruction = false;
        }
        goal->SetSubGoalCompletion(GetEntityID(), overall);
        break;
    }
}

void EntityStructure::Demolish() {
    zuWorld* world = GetWorld();
    if (!world) return;
    // Task callbacks run first, while the structure still exists for them to see.
    if (TaskManager* tasks = TaskManager::GetInstance()) {
        std::vector<GameTask*> involving;
        tasks->GetTasksInvolving(this, involving);
        for (GameTask* task : involving) task->RunCallback();
    }
    if (SoundWizard* sound = SoundWizard::GetInstance())
        sound->PlaySoundFile(DEMOLISH_SOUND, SoundWizard::GetEffectVolume(), false, D3DVECTOR{0, 0, 0}, true);
    // The dust needs the bounds, so it is spawned before deletion.
    SpawnDemolitionDust();
    if (HudPort* hud = GetHudPort()) hud->Deselect(this);
    RemoveResourceContainers();
    // The last step: nothing after it touches the structure's members.
    world->DeleteEntity(this, false);
}

void EntityStructure::SpawnDemolitionDust() {
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    zuBoundingVolume* bounds = GetBounds();
    if (!terrain || !bounds) return;
    // The centre of the bounds on x and z. Its height is one unit above the terrain there.
    D3DXVECTOR3 centre(bounds->min[0] + (bounds->max[0] - bounds->min[0]) / 2.0f, 0.0f,
                       bounds->min[2] + (bounds->max[2] - bounds->min[2]) / 2.0f);
    centre.y = terrain->GetHeight(centre.x, centre.z) + 1.0f;
    // Three emitters, using textures dirtlight1 to dirtlight3 through i+1.
    for (int i = 0; i < 3; ++i) {
        DustEmitter* dust = new DustEmitter();
        dust->Setup(3, false, &centre, nullptr);
        // The rate lies between 10 and 10 plus RandomFloat's range over 4.
        dust->SetEmitRate(10.0f + RandomFloat(4.0f));
        dust->SetTexture("resources/fx/dirt/dirtlight" + std::to_string(i + 1) + ".tga");
        dust->SetBaseVelocity(D3DXVECTOR3(0.0f, 4.0f, 0.0f));
        dust->SetLifeSpan(true, DUST_SECONDS);
        dust->SetParticleSize(3.0f);
        dust->SetParticleGrowth(10.0f);
        dust->SetSpreadX(3.0f);
        dust->SetSpreadZ(3.0f);
        // Added to the world before Initialize is called on it.
        world->AddEntity(dust, true, true, false);
        dust->Initialize();
    }
}
