// Loading and saving a world as one XML document with the root "World".
#include "world/World.h"

#include "world/EntityFactory.h"
#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "framework/Timer.h"
#include "models/BoundingVolume.h"
#include "models/Mesh.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "world/EditorModel.h"
#include "world/Entity.h"
#include "world/EntityModel.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"
#include "world/environment/WaterPlane.h"

#include <cmath>
#include <cstdio>
#include <tinyxml.h>

namespace {

// The version whose forms Save writes ("startPoint" as attributes and so on).
const float kWorldFileVersion = 1.1f;

// The arena's model, built for measuring: a model description (".xml") is
// built as one, any other name as a model file.
zuModel* GetArenaModel(const std::string& modelFile) {
    zuModelManager* models = zuModelManager::GetInstance();
    if (!models) return nullptr;
    if (modelFile.find(".xml") != std::string::npos) return models->LoadModelDefinition(modelFile, nullptr, true);
    return models->GetModel(modelFile, true);
}

// The model's size along x and z and its minimum corner. A model that could
// not be read measures nothing, and neither does one without a ground area
// for the quadtree to cover.
bool MeasureArenaModel(zuModel* model, float* sizeX, float* sizeZ, float* minX, float* minZ) {
    if (!model->GetMesh() || model->GetMesh()->GetSubsetCount() <= 0) return false;
    model->UpdateBoundingBox();
    const zuBoundingVolume* bounds = model->GetBounds();
    *sizeX = bounds->max[0] - bounds->min[0];
    *sizeZ = bounds->max[2] - bounds->min[2];
    *minX = bounds->min[0];
    *minZ = bounds->min[2];
    return std::isfinite(*sizeX) && std::isfinite(*sizeZ) && *sizeX > 0.0f && *sizeZ > 0.0f &&
           std::isfinite(*minX) && std::isfinite(*minZ);
}

}  // namespace

TiXmlElement* zuWorld::ReadFile(const std::string& path, TiXmlDocument& document) {
    TiXmlElement* root = nullptr;
    if (FILE* file = zuFileIO::Open(path.c_str(), "rb")) {
        // The root is taken only from a document that parsed, and a parsed file with no "World"
        // element still counts as unreadable and is logged.
        if (zuFileIO::LoadXmlDocument(file, path, document)) root = document.FirstChildElement("World");
        if (!root) g_Log.Log("zuWorld::LoadFile - '%s' is not a readable world file.", path.c_str());
        // The file is closed whether or not the parse succeeded, because the parsed document no
        // longer needs it.
        fclose(file);
    } else {
        g_Log.Log("zuWorld::LoadFile - Unable to open world file '%s'.", path.c_str());
    }
    return root;
}

bool zuWorld::LoadFile(const std::string& path, bool loadStates) {
    // The first reading is thrown away; the reading taken after Load is the one the message
    // reports.
    zuTimer(zuTimerCommand::GetElapsedTime);
    TiXmlDocument document;
    TiXmlElement* root = ReadFile(path, document);
    // Load is called even with a null root and returns at once, so a bad file leaves the world as
    // it was and only the return value shows the failure.
    Load(root, loadStates);
    float seconds = zuTimer(zuTimerCommand::GetElapsedTime);
    std::string message = "It took " + zu::lexical_cast<std::string>(seconds) + " seconds to load the '" + path + "' world file.\n";
    OutputDebugStringA(message.c_str());
    return root != nullptr;
}

bool zuWorld::WriteFile(FILE* file, bool saveStates) {
    if (!file) return false;
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("World");
    // LinkEndChild hands the root to the document, which frees it along with itself.
    document.LinkEndChild(root);
    Save(root, saveStates);
    return document.SaveFile(file);
}

bool zuWorld::SaveFile(const std::string& path, bool saveStates) {
    // The old file stays whole until the new one is complete.
    zuSafeFile file;
    // Each step runs only if the one before it succeeded: a failed open skips the writing, and a
    // failed write never commits, so the old file stays in place.
    const bool written = file.Open(path) && WriteFile(file.File(), saveStates) && file.Commit();
    zuTimer(zuTimerCommand::GetElapsedTime);
    return written;
}

void zuWorld::LoadStart(TiXmlElement* element) {
    // Worlds older than version 1.0 keep the start as nested elements; Load reads "Version" before
    // calling this so the choice sees the file's own version, and a file with no version keeps
    // whatever m_Version already held.
    if (m_Version < 1.0f) {
        if (TiXmlElement* point = zuFileIO::FindChildElement(element, "startpoint")) {
            m_StartPoint.x = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(point, "x"));
            // The start point lies on the ground plane, so its second component takes the file's
            // z, not y.
            m_StartPoint.y = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(point, "z"));
        }
        if (TiXmlElement* rotation = zuFileIO::FindChildElement(element, "startrotation")) {
            auto value = [](TiXmlElement* parent, const char* name) {
                return zuFileIO::GetFloatValue(zuFileIO::FindChildElement(parent, name));
            };
            // A stored quaternion takes precedence; without one, the rotation is built from yaw,
            // pitch and roll.
            if (TiXmlElement* quaternion = zuFileIO::FindChildElement(rotation, "quaternion")) {
                m_StartRotation = D3DXQUATERNION(value(quaternion, "x"), value(quaternion, "y"),
                                                 value(quaternion, "z"), value(quaternion, "w"));
            } else {
                D3DXQuaternionRotationYawPitchRoll(&m_StartRotation, value(rotation, "yaw"),
                                                   value(rotation, "pitch"), value(rotation, "roll"));
            }
        }
        return;
    }
    // Version 1.0 and later use the same forms that Save writes.
    zuFileIO::ReadVector2Child("startPoint", element, m_StartPoint);
    zuFileIO::ReadQuatChild("startRotation", element, m_StartRotation);
}

void zuWorld::Load(TiXmlElement* element, bool loadStates) {
    // A null root, which ReadFile gives for a bad file, changes nothing.
    if (!element) return;
    const zuFileIO::ReadBatch batch;
    zuFileIO::ReadFloatChild("Version", element, m_Version);
    zuFileIO::ReadStringChild("name", element, m_Name);
    zuFileIO::ReadStringChild("preview", element, m_Preview);
    zuFileIO::ReadStringChild("description", element, m_Description);
    LoadStart(element);

    std::string arena;
    // The arena is read before the terrain, so when both are present the terrain's quadtree setup
    // below replaces the one sized from the arena model.
    if (zuFileIO::ReadStringChild("arena", element, arena)) LoadArena(arena, false);

    if (TiXmlElement* terrain = zuFileIO::FindChildElement(element, "Terrain")) {
        // A world loaded over another replaces each environment object it names and keeps those it
        // does not name.
        delete m_Terrain;
        m_Terrain = CreateTerrainObject();
        m_Terrain->SetWorld(this);
        m_Terrain->Load(terrain);
        m_Terrain->Initialize();
        // The quadtree spans the terrain's width and length, and its third argument is an eighth
        // of the width, for example 128 for a terrain 1024 wide.
        if (m_QuadTree)
            m_QuadTree->Initialize(m_Terrain->GetWidth(), m_Terrain->GetLength(), m_Terrain->GetWidth() / 8.0f);
    }
    if (TiXmlElement* water = zuFileIO::FindChildElement(element, "WaterPlane")) {
        delete m_WaterPlane;
        m_WaterPlane = new zuEntityWaterPlane();
        m_WaterPlane->SetWorld(this);
        m_WaterPlane->Load(water);
        // The water is sized to the terrain read just above, or to 1024 by 1024 when the world has
        // no terrain.
        if (m_Terrain) m_WaterPlane->Build(m_Terrain->GetWidth(), m_Terrain->GetLength());
        else m_WaterPlane->Build(1024.0f, 1024.0f);
    }
    if (TiXmlElement* sky = zuFileIO::FindChildElement(element, "Skybox")) {
        delete m_SkyBox;
        m_SkyBox = new zuSkyBox();
        m_SkyBox->SetWorld(this);
        m_SkyBox->Load(sky);
    }
    if (TiXmlElement* sun = zuFileIO::FindChildElement(element, "Sun")) {
        delete m_Sun;
        m_Sun = new zuSun();
        m_Sun->SetWorld(this);
        m_Sun->Load(sun);
    }

    LoadEntities(element);
    // A load from inside an update leaves the update's own flag as it was.
    const unsigned char wasIterating = m_Iterating;
    // With the flag set, the post-load steps run as if inside an update, so entities they add wait
    // in the queues until the next update applies them.
    m_Iterating = 1;
    PostLoadEntities();
    ApplyInitDataToEntities();
    if (loadStates) {
        // States are matched to entities by id, so they are read only after every entity is
        // listed, and references are resolved only after every state is in.
        LoadEntityStates(element);
        ResolveEntityReferences();
    }
    m_Iterating = wasIterating;
    LoadFog(element);
}

void zuWorld::LoadFog(TiXmlElement* element) {
    TiXmlElement* fog = zuFileIO::FindChildElement(element, "Fog");
    if (!fog) return;
    const char* enabled = fog->Attribute("enabled");
    const char* nearClip = fog->Attribute("nearClip");
    const char* farClip = fog->Attribute("farClip");
    const char* density = fog->Attribute("density");
    const char* color = fog->Attribute("color");
    // All five attributes must be present; a Fog element missing any of them leaves the current
    // fog settings untouched.
    if (!enabled || !nearClip || !farClip || !density || !color) return;
    // Each value converts on its own; one that does not reads as 0, as every
    // other unreadable value does, instead of ending the load.
    bool flag = false;
    float start = 0.0f, end = 0.0f, thickness = 0.0f;
    unsigned int argb = 0;
    bool readable = zu::TryLexicalCast(enabled, flag);
    // Each cast sits before "&& readable" so that it still runs after an earlier value failed; the
    // reverse order would short-circuit and skip the remaining values.
    readable = zu::TryLexicalCast(nearClip, start) && readable;
    readable = zu::TryLexicalCast(farClip, end) && readable;
    readable = zu::TryLexicalCast(density, thickness) && readable;
    readable = zu::TryLexicalCast(color, argb) && readable;
    if (!readable) g_Log.Log("zuWorld::Load - Unreadable \"Fog\" value; it reads as 0.");
    SetFogEnabled(flag);
    SetFogStart(start);
    SetFogEnd(end);
    SetFogDensity(thickness);
    SetFogColor(argb);
}

void zuWorld::SaveFog(TiXmlElement* element) {
    TiXmlElement* fog = zuFileIO::AddElement(element, "Fog");
    if (!fog) return;
    // The flag is written as 1 or 0 and the other values as text from lexical_cast, including the
    // colour as an unsigned number; LoadFog reads these forms back.
    fog->SetAttribute("enabled", m_FogEnabled ? 1 : 0);
    fog->SetAttribute("nearClip", zu::lexical_cast<std::string>(m_FogStart).c_str());
    fog->SetAttribute("farClip", zu::lexical_cast<std::string>(m_FogEnd).c_str());
    fog->SetAttribute("density", zu::lexical_cast<std::string>(m_FogDensity).c_str());
    fog->SetAttribute("color", zu::lexical_cast<std::string>(m_FogColor).c_str());
}

void zuWorld::Save(TiXmlElement* element, bool saveStates) {
    if (!element) return;
    // What the last update made or dropped waits for the next one to join
    // or leave the lists: a save between frames takes the world as that
    // update will find it, or an entity made in the frame before it (a pipe
    // just laid, a pile just dumped) would be lost.
    if (!m_Iterating) ApplyQueues();
    // The writer's own version: the forms below are the current ones,
    // whatever version the world was read from.
    zuFileIO::WriteFloatElement(element, "Version", kWorldFileVersion);
    // The arena is stored only by its id: LoadArena marks the arena entity unsaveable, so
    // SaveEntities skips it and a later load rebuilds it from this id.
    if (!m_ArenaID.empty()) zuFileIO::AddTextElement(element, "arena", m_ArenaID);
    zuFileIO::AddTextElement(element, "name", m_Name);
    zuFileIO::AddTextElement(element, "preview", m_Preview);
    zuFileIO::AddTextElement(element, "description", m_Description);
    zuFileIO::WriteVector2Element(element, "startPoint", m_StartPoint);
    zuFileIO::WriteQuatElement(element, "startRotation", m_StartRotation);
    // Each environment object is written only when it exists, and Load replaces only the objects
    // whose elements it finds.
    if (m_Terrain) m_Terrain->Save(zuFileIO::AddElement(element, "Terrain"));
    if (m_WaterPlane) m_WaterPlane->Save(zuFileIO::AddElement(element, "WaterPlane"));
    if (m_SkyBox) m_SkyBox->Save(zuFileIO::AddElement(element, "Skybox"));
    if (m_Sun) m_Sun->Save(zuFileIO::AddElement(element, "Sun"));
    SaveFog(element);
    SaveEntities(element);
    if (saveStates) SaveEntityStates(element);
}

void zuWorld::LoadEntities(TiXmlElement* element) {
    TiXmlElement* entities = zuFileIO::FindChildElement(element, "Entities");
    if (!entities) return;
    zuApp* app = zuApp::GetInstance();
    for (TiXmlElement* child = entities->FirstChildElement("Entity"); child;
         child = child->NextSiblingElement("Entity")) {
        std::string type;
        zuFileIO::ReadStringChild("type", child, type);
        // The factory hands over ownership, and release passes it to this loop, which must either
        // give the entity to the world or delete it.
        zuEntity* entity = EntityFactory::Create(type).release();
        // In editor mode an unknown type still loads as an editor model carrying the type name, so
        // the entity stays in the world being edited instead of being skipped.
        if (!entity && app && app->IsEditorMode()) {
            zuEntityEditorModel* unknown = new zuEntityEditorModel();
            unknown->SetClassName(type);
            entity = unknown;
        }
        if (!entity) {
            g_Log.Log("zuWorld::LoadEntities - Unknown entity type '%s'; the entity is skipped.", type.c_str());
            continue;
        }
        entity->SetWorld(this);
        entity->Load(child);
        // A refused id leaves the entity with us: it is not part of the world.
        // One queued because the world is updating is the queue's.
        const bool queued = m_Iterating != 0;
        // assignNewID is false, so the entity keeps the id read from its own element.
        if (!AddEntity(entity, entity->IsVisible(), false, false) && !queued) delete entity;
    }
}

void zuWorld::SaveEntities(TiXmlElement* element) {
    TiXmlElement* entities = zuFileIO::AddElement(element, "Entities");
    if (!entities) return;
    // Only saveable entities are written, in list order, so the arena and any other entity marked
    // unsaveable are left out.
    for (zuEntity* entity : m_Entities)
        if (entity->IsSaveable()) entity->Save(zuFileIO::AddElement(entities, "Entity"));
}

void zuWorld::LoadEntityStates(TiXmlElement* element) {
    TiXmlElement* states = zuFileIO::FindChildElement(element, "EntitiesStates");
    if (!states) return;
    for (TiXmlElement* child = states->FirstChildElement("Entity"); child;
         child = child->NextSiblingElement("Entity")) {
        int id = -1;
        // An entry without an id cannot be matched to an entity and is skipped.
        if (!zuFileIO::ReadIntChild("entityID", child, id)) continue;
        // The search does not stop at the first match: every listed entity with that id loads the
        // state.
        for (size_t i = 0; i < m_Entities.size(); ++i)
            if (m_Entities[i]->GetEntityID() == id) m_Entities[i]->LoadState(child);
    }
}

void zuWorld::SaveEntityStates(TiXmlElement* element) {
    TiXmlElement* states = zuFileIO::AddElement(element, "EntitiesStates");
    if (!states) return;
    for (zuEntity* entity : m_Entities)
        if (entity->IsSaveable()) entity->SaveState(zuFileIO::AddElement(states, "Entity"));
}

bool zuWorld::LoadArena(const std::string& arenaID, bool initialize) {
    zuInitMgr* manager = zuInitMgr::GetInstance();
    // Arenas are looked up among the "Venue" init records; with no manager or no record, nothing
    // has changed yet when this returns false.
    zuInitData* record = manager ? manager->GetInitData("Venue", arenaID) : nullptr;
    if (!record) return false;
    std::string modelFile;
    // The record's own model name takes precedence; only when it has none do its includes supply
    // one, read in their listed order.
    if (!zuFileIO::ReadStringChild("qmfFilename", record->data, modelFile)) {
        for (const std::string& include : record->includes) {
            zuInitData* included = manager->GetInitData("Venue", include);
            if (included) zuFileIO::ReadStringChild("qmfFilename", included->data, modelFile);
        }
    }
    zuModel* model = GetArenaModel(modelFile);
    if (!model) return false;
    float sizeX = 0.0f, sizeZ = 0.0f, minX = 0.0f, minZ = 0.0f;
    if (!MeasureArenaModel(model, &sizeX, &sizeZ, &minX, &minZ)) {
        g_Log.Log("zuWorld::LoadArena - The arena model '%s' has no ground area.", modelFile.c_str());
        zuModelManager::GetInstance()->ReleaseModel(model);
        return false;
    }
    // Here the quadtree spans the model, and its third argument is an eighth of the shorter side,
    // for example 12.5 for an arena 100 by 200.
    if (m_QuadTree) m_QuadTree->Initialize(sizeX, sizeZ, (sizeX < sizeZ ? sizeX : sizeZ) / 8.0f);
    zuEntityModel* arena = CreateDefaultEntityModel();
    // The arena is added visible with a new id and is marked unsaveable right after, so
    // SaveEntities never writes it.
    AddEntity(arena, true, true, false);
    arena->SetSaveable(false);
    for (const std::string& include : record->includes)
        if (zuInitData* included = manager->GetInitData("Venue", include)) arena->Load(included->data);
    arena->Load(record->data);
    // Moving the model by minus its minimum corner puts that corner at the origin: with a minimum
    // x of -50 and a size of 100, the arena shifts by +50 and spans 0 to 100 on x.
    const D3DXVECTOR3 corner(-minX, 0.0f, -minZ);
    arena->SetPosition(&corner);
    m_Arena = arena;
    // Released only now, so that an arena that builds the same model shares
    // the mesh the measuring loaded.
    zuModelManager::GetInstance()->ReleaseModel(model);
    // When initialize is false, initializing the arena is left to the caller.
    if (initialize) arena->Initialize();
    m_ArenaID = arenaID;
    return true;
}
