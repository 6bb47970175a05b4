/*
 * Implements the resource container entity and the structure's side of its containers. A container
 * reads and writes its material, model files, amount and flags from XML, finds its parent
 * structure and its pallet again after a world load, and draws itself with an alpha that follows
 * its amount. CreateResourceContainers either adopts containers already in the world whose
 * "parent" ID matches the structure, or builds new ones from the template file. Each new container
 * is placed beside the structure by TeleportEntity and given a pallet entity and a dust emitter.
 * The structure's list and each container's parent pointer must agree, so every path that adds to
 * the list first checks it with std::find.
 */
#include "entities/ResourceContainer.h"

#include "world/EntityFactory.h"
#include "entities/EntityStructure.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/TypeInfo.h"
#include "framework/Random.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "terrain/Terrain.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

const char* const ResourceContainer::TEMPLATE_FILE = "data/resources.xml";
zuTypeInfo ResourceContainer::s_TypeInfo("ResourceContainer", 0, nullptr);
static EntityRegistrar<ResourceContainer> s_ResourceContainerRegistrar(ResourceContainer::s_TypeInfo);

ResourceContainer::ResourceContainer() {
    SetName("ResourceContainer");
    AddKind(KIND_RESOURCE_CONTAINER);
}

ResourceContainer::~ResourceContainer() {
    m_Pallet = nullptr;
    m_ParentStructure = nullptr;
}

void ResourceContainer::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Load(element);
    // The material is the second "name" of the element, written after the
    // entity's own; an element with one name gives it to both.
    const TiXmlElement* type = element->FirstChildElement("name");
    if (type && type->NextSiblingElement("name")) type = type->NextSiblingElement("name");
    // With no "name" child at all, m_Type keeps its default "brick".
    if (type) m_Type = zuFileIO::GetStringValue(type);
    zuFileIO::ReadStringChild("qmfFilename", element, m_ModelFile);
    zuFileIO::ReadStringChild("pallet_qmfFilename", element, m_PalletModelFile);
    zuFileIO::ReadFloatChild("amount", element, m_Amount);
    // Passing the read value through SetAmount clamps a negative amount to 0; for example, -0.5
    // becomes 0 and Render then draws nothing.
    SetAmount(m_Amount);
    zuFileIO::ReadFloatChild("baseReduction", element, m_BaseReduction);
    // Only the ID is kept here; the pointer is found in ResolveReferences, once every entity of
    // the world file exists.
    zuFileIO::ReadIntChild("parent", element, m_ParentID);
    zuFileIO::ReadBoolChild("autoSpawn", element, m_AutoSpawn);
    zuFileIO::ReadBoolChild("fade", element, m_Fade);
    zuFileIO::ReadBoolChild("fadePallet", element, m_FadePallet);
    zuFileIO::ReadVectorChild("modelPos", element, m_ModelPos);
}

void ResourceContainer::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Save(element);
    // Load takes the later of two "name" elements as the material, so this must come after the
    // base class's save.
    zuFileIO::AddTextElement(element, "name", m_Type);
    zuFileIO::AddTextElement(element, "pallet_qmfFilename", m_PalletModelFile);
    zuFileIO::WriteFloatElement(element, "amount", m_Amount);
    zuFileIO::WriteFloatElement(element, "baseReduction", m_BaseReduction);
    // The parent is written from the live pointer, not from m_ParentID; a container without a
    // structure saves -1, and on reload ResolveReferences empties it.
    zuFileIO::WriteIntElement(element, "parent", m_ParentStructure ? m_ParentStructure->GetEntityID() : -1);
    zuFileIO::WriteBoolElement(element, "autoSpawn", m_AutoSpawn);
    zuFileIO::WriteBoolElement(element, "fade", m_Fade);
    zuFileIO::WriteBoolElement(element, "fadePallet", m_FadePallet);
    zuFileIO::WriteVectorElement(element, "modelPos", m_ModelPos);
}

void ResourceContainer::ResolveReferences() {
    zuEntityModel::ResolveReferences();
    zuWorld* world = GetWorld();
    // The world numbers its entities from 0: the first one can be the structure.
    if (m_ParentID >= 0 && world) {
        // An ID that names an entity which is not a structure links nothing, so the container is
        // emptied below.
        if (auto* structure = dynamic_cast<EntityStructure*>(world->FindEntityByID(m_ParentID))) {
            m_ParentStructure = structure;
            std::vector<ResourceContainer*>& list = structure->GetResourceContainers();
            // CreateResourceContainers may already have listed this container, so it is added only
            // if absent.
            if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
        }
    }
    if (!m_ParentStructure) m_Amount = 0.0f;
    // Only searched when no pallet is set, so a container built this session keeps the pallet it
    // was given.
    if (!m_Pallet && world) m_Pallet = FindLoadedPallet(world);
}

zuEntityModel* ResourceContainer::FindLoadedPallet(zuWorld* world) {
    // The pallet is saved as a plain model entity of its own, put where the
    // container stands; without it found again, clearing the site after a
    // load would leave it behind.
    if (m_PalletModelFile.empty()) return nullptr;
    const D3DXVECTOR3 at = GetPosition();
    for (zuEntity* entity : world->GetEntities()) {
        auto* pallet = dynamic_cast<zuEntityModel*>(entity);
        // Skips non-models, this container, every other container (they are models too), and
        // models of another pallet file.
        if (!pallet || pallet == this || dynamic_cast<ResourceContainer*>(entity) ||
            pallet->GetModelFileName() != m_PalletModelFile)
            continue;
        const D3DXVECTOR3 p = pallet->GetPosition();
        // Each axis must agree within 0.001, because the pallet was placed exactly at the
        // container's position when it was made.
        if (std::fabs(p.x - at.x) > 1e-3f || std::fabs(p.y - at.y) > 1e-3f || std::fabs(p.z - at.z) > 1e-3f) continue;
        // A pallet already claimed by another container is passed over, so two containers at one
        // spot with the same pallet file each get their own.
        bool taken = false;
        for (zuEntity* other : world->GetEntities()) {
            auto* container = dynamic_cast<ResourceContainer*>(other);
            if (container && container->GetPallet() == pallet) taken = true;
        }
        if (!taken) return pallet;
    }
    return nullptr;
}

void ResourceContainer::Render(unsigned char flag) {
    // Returning before m_LastAlpha is updated means the next visible frame compares against the
    // last amount actually drawn.
    if (m_Amount <= 0.0f) return;
    // SetAlpha runs only when the amount changed since the last drawn frame; an amount of 0.4
    // gives the model alpha 0.4.
    if (m_Fade && GetModel() && m_Amount != m_LastAlpha) GetModel()->SetAlpha(m_Amount);
    if (m_FadePallet && m_Pallet && m_Pallet->GetModel() && m_Amount != m_LastAlpha)
        m_Pallet->GetModel()->SetAlpha(m_Amount);
    // Recorded after both models, so the container and its pallet change alpha in the same frame.
    m_LastAlpha = m_Amount;
    zuEntityModel::Render(flag);
}

void ResourceContainer::Update(float seconds) { zuEntityModel::Update(seconds); }

void ResourceContainer::RemovePallet() {
    if (!m_Pallet) return;
    zuEntityModel* pallet = m_Pallet;
    // The pointer is cleared before the delete, so the container never holds a pallet that is
    // already gone.
    m_Pallet = nullptr;
    if (zuWorld* world = GetWorld()) world->DeleteEntity(pallet, false);
    else delete pallet;
}

// ---- the structure's containers ------------------------------------------------

namespace {

// Reads the container templates; those that are to be placed are returned,
// the others deleted.
std::vector<ResourceContainer*> ReadTemplates(EntityStructure* structure) {
    std::vector<ResourceContainer*> kept;
    const char* path = ResourceContainer::TEMPLATE_FILE;
    FILE* file = zuFileIO::Open(path, "rb");
    // A missing or unreadable template file yields no containers, and the structure's site stays
    // bare.
    if (!file) return kept;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    // The file is closed once parsed, whether the parse succeeded or not.
    std::fclose(file);
    TiXmlElement* root = loaded ? document.RootElement() : nullptr;
    if (!root) return kept;
    for (TiXmlElement* element = root->FirstChildElement("ResourceContainer"); element;
         element = element->NextSiblingElement("ResourceContainer")) {
        auto* container = new ResourceContainer();
        container->Load(element);
        container->SetParentStructure(structure);
        // Only templates with a model file and autoSpawn set are placed; autoSpawn defaults to
        // false, so a template must ask for it.
        if (!container->GetModelFile().empty() && container->IsAutoSpawn()) kept.push_back(container);
        else delete container;
    }
    return kept;
}

}  // namespace

void EntityStructure::CreateResourceContainers(int) {
    // After a load the containers come back from the world file and join the
    // list themselves; adding them to the world again would list them twice.
    // The phaser may start construction before they have joined: they are
    // taken up here, whatever order the world file lists them in.
    if (zuWorld* world = GetWorld()) {
        for (zuEntity* entity : world->GetEntities()) {
            auto* loaded = dynamic_cast<ResourceContainer*>(entity);
            // Skips non-containers, containers of other structures, and containers that
            // ResolveReferences has already linked and listed.
            if (!loaded || loaded->GetParentID() != GetEntityID() || loaded->GetParentStructure()) continue;
            loaded->SetParentStructure(this);
            if (std::find(m_ResourceContainers.begin(), m_ResourceContainers.end(), loaded) ==
                m_ResourceContainers.end())
                m_ResourceContainers.push_back(loaded);
        }
    }
    // Any listed container, adopted or made earlier, stops the templates from being read again, so
    // a second call adds nothing.
    if (!m_ResourceContainers.empty()) return;
    m_ResourceContainers = ReadTemplates(this);
    zuWorld* world = GetWorld();
    for (ResourceContainer* container : m_ResourceContainers) {
        container->SetWorld(world);
        if (container->GetModel()) container->SetModel(nullptr);
        container->LoadModel(container->GetModelFile());
        // A container whose model failed to load gets no position, pallet, dust or world entry.
        if (!container->GetModel()) continue;
        // An x of exactly 0 is taken as "no position given", so such a container is placed next to
        // the structure; any other x keeps the position read from the template.
        if (container->GetModelPos().x == 0.0f) {
            TeleportEntity(container);
        } else {
            const D3DXVECTOR3 at = container->GetPosition();
            container->SetPosition(&at);
        }
        const D3DXVECTOR3 at = container->GetPosition();
        // Whatever the branch, the final position becomes the model position, so a saved container
        // reloads with the spot it actually has.
        container->SetModelPos(at.x, at.y, at.z);

        if (!container->GetPalletModelFile().empty()) {
            auto* pallet = new zuEntityModel();
            pallet->SetWorld(world);
            pallet->LoadModel(container->GetPalletModelFile());
            // A pallet is only kept when its model loaded and there is a world to hold it.
            if (!pallet->GetModel() || !world) {
                delete pallet;
            } else {
                pallet->SetPosition(&at);
                // Queued while the world walks its lists, it joins at the
                // next update.
                if (world->AddEntity(pallet, true, true, false) || world->IsIterating()) {
                    container->SetPallet(pallet);
                    pallet->Initialize();
                } else {
                    delete pallet;
                }
            }
        }

        // Made without a world: it joins the world once, below, after it is
        // known to be an emitter.
        if (zuEntity* made = zuEntity::CreateFromInitData("Slightly_DustyArea_Emitter", nullptr)) {
            auto* dust = dynamic_cast<zuParticleEmitter*>(made);
            if (!dust || !world) {
                delete made;
            } else {
                // The emitter is kept out of saved worlds.
                dust->SetSaveable(false);
                if (world->AddEntity(dust, true, true, false)) {
                    dust->SetWorld(world);
                    dust->Initialize();
                    dust->SetPosition(at.x, at.y, at.z);
                    m_SiteEffects.push_back(dust);
                } else if (!world->IsIterating()) {
                    delete dust;
                }
            }
        }

        // The container joins the world after its pallet and dust; with no world it is still
        // initialized.
        if (world && !world->AddEntity(container, true, true, false) && !world->IsIterating()) continue;
        container->Initialize();
    }
}

// Up to nine tries, each picking one side of the structure's box at random and a distance that
// grows with the try number; a try ends with either a placement that overlaps nothing else or a
// move on to the next try.
void EntityStructure::TeleportEntity(zuEntityModel* entity) {
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    zuBoundingVolume* bounds = GetBounds();
    // Without terrain or bounds the entity stays where it is.
    if (!entity || !terrain || !bounds) return;
    const D3DXVECTOR3 p = GetPosition();
    const zuBoundingVolume box = *bounds;
    // Half extents of the box; for example, with hx = 5, i = 3 and a draw of 1.2, case 0 gives x =
    // p.x - 8.6, just past the box's -x face.
    const float hx = (box.max[0] - box.min[0]) / 2.0f;
    const float hz = (box.max[2] - box.min[2]) / 2.0f;
    for (int i = 1; i <= 9; ++i) {
        D3DXVECTOR3 c = p;
        switch (RandomInt(4)) {
        case 0:
            c.x = p.x - (RandomFloat(2.0f) * i + hx);
            if (RandomInt(2) == 0) c.z += RandomFloat(hz);
            else c.z -= RandomFloat(hz);
            break;
        case 1:
            // Half of the +z draws are thrown away, and a thrown-away draw still uses up one of
            // the nine tries.
            if (RandomInt(2) == 0) continue;
            c.z = p.z + RandomFloat(2.0f) * i + hz;
            if (RandomInt(2) == 0) c.x += RandomFloat(hx);
            else c.x -= RandomFloat(hx);
            break;
        case 2:
            c.x = p.x + RandomFloat(2.0f) * i + hx;
            if (RandomInt(2) == 0) c.z -= RandomFloat(hz);
            else c.z += RandomFloat(hz);
            break;
        default:
            c.z = p.z - (RandomFloat(2.0f) * i + hz);
            if (RandomInt(2) == 0) c.x -= RandomFloat(hx);
            else c.x += RandomFloat(hx);
            break;
        }
        // The candidate is dropped onto the terrain surface before it is tested.
        c.y = terrain->GetHeight(c.x, c.z, nullptr);
        const float point[3] = {c.x, c.y, c.z};
        if (PointInBox(point, box.min, box.max)) continue;
        const D3DXVECTOR3 d(c.x - p.x, c.y - p.y, c.z - p.z);
        // Rejects spots more than 20 units beyond the bounding radius; with radius 10, a spot 31
        // away gives 21 and is rejected.
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - box.radius > 20.0f) continue;
        // Set before the overlap test, so if every try fails the entity stays at the last spot
        // that passed the distance checks, or where it was if none passed.
        entity->SetPosition(&c);
        std::vector<zuEntity*> overlapping;
        world->FindOverlappingEntities(entity, &overlapping);
        // An empty overlap list also accepts the spot.
        if (std::all_of(overlapping.begin(), overlapping.end(),
                        [&](zuEntity* other) { return other == this || other == entity; }))
            return;
    }
}

ResourceContainer* EntityStructure::FindNearestResourceContainer(const std::string& type, const D3DXVECTOR3& position,
                                                                 int mode) {
    if (m_ResourceContainers.empty() || type.empty()) return nullptr;
    // Materials match case-insensitively, and "any" matches every material.
    const std::string wanted = ToLower(type);
    const bool any = wanted == "any";
    ResourceContainer* nearest = nullptr;
    float best = FLT_MAX;
    for (ResourceContainer* container : m_ResourceContainers) {
        if (!any && ToLower(container->GetType()) != wanted) continue;
        // Mode 1 wants material left and mode 2 wants empty containers; any other mode ignores the
        // amount.
        if (mode == 1 && container->GetAmount() <= 0.0f) continue;
        if (mode == 2 && container->GetAmount() > 0.0f) continue;
        const D3DXVECTOR3 at = container->GetPosition();
        const D3DXVECTOR3 d(at.x - position.x, at.y - position.y, at.z - position.z);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The comparison is strict, so of two equally near containers the earlier in the list
        // wins.
        if (distance < best) {
            best = distance;
            nearest = container;
        }
    }
    return nearest;
}

void EntityStructure::RemoveResourceContainers() {
    zuWorld* world = GetWorld();
    for (ResourceContainer* container : m_ResourceContainers) {
        // The pallet goes first, while the container that points to it still exists.
        container->RemovePallet();
        if (world) world->DeleteEntity(container, false);
        else delete container;
    }
    // Cleared after the loop, so the list keeps no pointers to deleted containers.
    m_ResourceContainers.clear();
}
