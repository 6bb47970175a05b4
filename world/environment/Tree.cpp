/*
 * Shows a tree as one camera-facing billboard that the world's alpha sorter draws, and keeps a
 * cubic bounding volume and the world's quad tree in step with it. Load reads the image, scale and
 * ground position from XML and stands the tree at terrain height. SetImage builds the billboard,
 * which requires a world, and every change to the picture, its position or its tipping recomputes
 * the bounds from the billboard's four vertices. Leaf emitters are made on request from init data
 * and are deleted through the world when one is present.
 */
#include "world/environment/Tree.h"

#include "world/EntityFactory.h"
#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "graphics/Billboard.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Vertex.h"
#include "terrain/Terrain.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

zuTypeInfo EntityTree::s_TypeInfo("EntityTree", 0, nullptr);
static EntityRegistrar<EntityTree> s_TreeRegistrar(EntityTree::s_TypeInfo);

EntityTree::EntityTree() {
    SetName("EntityTree");
    SetDrawLate(true);
    AddKind(KIND_TREE);
    zuApp* app = zuApp::GetInstance();
    // Trees can be picked only in editor mode, and a missing app leaves them unselectable.
    SetSelectable(app && app->IsEditorMode());
}

EntityTree::~EntityTree() {
    // Without a world the picture stays with the sorter that holds it, which
    // gives it back when its world clears it.
    RemoveBillboard();
    // RemoveBillboard leaves the pointer set when there is no world, so it is cleared here.
    m_Billboard = nullptr;
    DeleteLeafEmitters();
}

void EntityTree::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Load(element);
    std::string file;
    // "filename" is read first and "image" is the fallback; Save writes "filename".
    const bool hasFile = zuFileIO::ReadStringChild("filename", element, file) ||
                         zuFileIO::ReadStringChild("image", element, file);
    float scale = 0.0f;
    const bool hasScale = zuFileIO::ReadFloatChild("scale", element, scale);
    zuFileIO::ReadBoolChild("isActive", element, m_Active);

    float x = 0.0f, z = 0.0f;
    bool hasPosition = false;
    // There are two position forms: a "position" child with x and z, or a 2D "Position" vector
    // whose second component is the ground z. Save writes the second form.
    if (TiXmlElement* position = zuFileIO::FindChildElement(element, "position")) {
        x = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(position, "x"));
        z = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(position, "z"));
        hasPosition = true;
    } else {
        D3DXVECTOR2 ground(0.0f, 0.0f);
        if (zuFileIO::ReadVector2Child("Position", element, ground)) {
            x = ground.x, z = ground.y;
            hasPosition = true;
        }
    }
    // Trees always stand on the ground.
    float y = 0.0f;
    // With no world or terrain the tree stands at height 0.
    if (hasPosition && m_World && m_World->GetTerrain()) y = m_World->GetTerrain()->GetHeight(x, z);
    // The image comes before the position because SetPosition does nothing without a billboard.
    // Without a world SetImage does nothing, so neither the image nor the position takes effect.
    if (hasFile && hasScale) SetImage(file, scale);
    if (hasPosition) {
        const D3DXVECTOR3 position(x, y, z);
        SetPosition(&position);
    }
}

void EntityTree::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Save(element);
    // A tree without a picture saves only the base entity data, and no isActive flag.
    if (!m_Billboard) return;
    zuFileIO::AddTextElement(element, "filename", m_Billboard->GetTextureName());
    zuFileIO::WriteFloatElement(element, "scale", m_Billboard->GetScale());
    const D3DXVECTOR3* position = m_Billboard->GetPosition();
    // Height is dropped because Load recomputes it from the terrain.
    zuFileIO::WriteVector2Element(element, "Position", D3DXVECTOR2(position->x, position->z));
    zuFileIO::WriteBoolElement(element, "isActive", m_Active);
}

zuMesh* EntityTree::GetCollisionMesh(bool* more) {
    // The picture is a quad of pooled vertices, not a mesh of its own.
    if (more) *more = false;
    return nullptr;
}

void EntityTree::SetPosition(const D3DXVECTOR3* position) {
    if (!m_Billboard || !position) return;
    m_Billboard->SetPosition(*position);
    ComputeBounds();
    // The bounds are recomputed before the quad tree update, so the tree is filed under its new
    // box.
    if (m_World) m_World->UpdateEntityInQuadTree(this);
}

void EntityTree::SetTipping(float angle, const D3DXVECTOR3& direction) {
    if (!m_Billboard) return;
    m_Billboard->SetTipping(angle, direction);
    ComputeBounds();
    if (m_World) m_World->UpdateEntityInQuadTree(this);
}

void EntityTree::SetImage(const std::string& texture, float scale) {
    if (!m_World) return;
    D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
    // A replaced picture keeps the old position; a first picture keeps the billboard's own
    // starting position.
    const bool replacing = m_Billboard != nullptr;
    if (replacing) {
        position = *m_Billboard->GetPosition();
        RemoveBillboard();
    }
    // The one reference is the sorter's, taken when it is handed over below.
    m_Billboard = new zuBillboard();
    m_Billboard->SetScale(scale);
    m_Billboard->SetPosFromBottom(true);
    m_Billboard->SetTexture(texture, false);
    if (replacing) m_Billboard->SetPosition(position);
    ComputeBounds();
    // ComputeBounds runs before SetSize because the sphere radius comes from the fresh bounds.
    m_World->AddToAlphaSorter(m_Billboard);
    // The sorter tests a sphere of the object's size against the view.
    static_cast<zu3DObject*>(m_Billboard)->SetSize(m_Bounds.radius);
}

void EntityTree::ComputeBounds() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // If it returns early here, the previous bounds stay as they were.
    if (!m_Billboard || !graphics || !m_Billboard->GetVertexHandle()) return;
    const zuGeometryHandle handle = m_Billboard->GetVertexHandle();
    // Only the quad's four vertices are read, and the buffer is unlocked as soon as min and max
    // are known.
    auto* v = static_cast<const VERTEX_WORLDPOS_DIFFUSE_UV*>(graphics->LockVertices(handle));
    if (!v) return;
    float lo[3] = {v[0].x, v[0].y, v[0].z}, hi[3] = {v[0].x, v[0].y, v[0].z};
    for (int i = 1; i < 4; ++i) {
        const float p[3] = {v[i].x, v[i].y, v[i].z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    graphics->UnlockVertices(handle);

    // A cube whose side is the largest extent, about the box's centre.
    const float ex = hi[0] - lo[0], ey = hi[1] - lo[1], ez = hi[2] - lo[2];
    // For extents 2, 6 and 0 the side is 6, so the box becomes a 6×6×6 cube about the same centre.
    const float side = (ex >= ey && ex >= ez) ? ex : (ey >= ez ? ey : ez);
    for (int k = 0; k < 3; ++k) {
        const float centre = lo[k] + (hi[k] - lo[k]) / 2.0f;
        lo[k] = centre - side / 2.0f;
        hi[k] = centre + side / 2.0f;
    }
    for (int k = 0; k < 3; ++k) {
        m_Bounds.min[k] = lo[k];
        m_Bounds.max[k] = hi[k];
        m_Bounds.centre[k] = lo[k] + (hi[k] - lo[k]) / 2.0f;
    }
    // Bit 2 of the corner index selects max x, bit 1 selects max y and bit 4 selects max z, so
    // corner 7 is (max x, max y, max z).
    for (int c = 0; c < 8; ++c) {
        m_Bounds.corners[c][0] = (c & 2) ? hi[0] : lo[0];
        m_Bounds.corners[c][1] = (c & 1) ? hi[1] : lo[1];
        m_Bounds.corners[c][2] = (c & 4) ? hi[2] : lo[2];
    }
    const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
    // The radius is half the cube's diagonal, side·√3/2, about 5.2 for side 6.
    m_Bounds.radius = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0f;
}

void EntityTree::RemoveBillboard() {
    // Without a world nothing is released and the pointer stays set.
    if (!m_Billboard || !m_World) return;
    m_World->RemoveFromAlphaSorter(m_Billboard);
    m_Billboard->Release();
    m_Billboard = nullptr;
}

// Returns false only when leaves are turned on without a picture. Each call with on adds another
// emitter.
bool EntityTree::SetLeavesFalling(bool on) {
    if (!on) {
        DeleteLeafEmitters();
        return true;
    }
    if (!m_Billboard) return false;
    zuEntity* entity = zuEntity::CreateFromInitData("Leaf_Emitter", nullptr);
    // A record that builds something other than a particle emitter is thrown away.
    if (entity && !entity->HasKind(zuParticleEmitter::KIND_PARTICLE_EMITTER)) {
        delete entity;
        entity = nullptr;
    }
    if (!entity) return true;
    zuParticleEmitter* emitter = static_cast<zuParticleEmitter*>(entity);
    // These emitters are never written to the save file; they are made again when leaves fall.
    emitter->SetSaveable(false);
    if (m_World) {
        m_World->AddEntity(emitter, true, true, false);
        emitter->SetWorld(m_World);
    }
    emitter->Initialize();
    const D3DXVECTOR3* position = m_Billboard->GetPosition();
    // The height is 0.9 of the bounding cube's top y, not of the height above the foot: a top at
    // 20 gives 18.
    emitter->SetPosition(position->x, 0.9f * m_Bounds.max[1], position->z);
    m_LeafEmitters.push_back(emitter);
    return true;
}

void EntityTree::DeleteLeafEmitters() {
    std::vector<zuParticleEmitter*> emitters;
    // The member list is emptied before any deletion, so it never holds a pointer that has already
    // been freed.
    emitters.swap(m_LeafEmitters);
    for (zuParticleEmitter* emitter : emitters) {
        if (m_World) {
            // One the world has deleted already (a world clearing itself
            // deletes its entities in turn) is no longer in its list; one
            // made during an update may still wait to join it.
            const std::vector<zuEntity*>& entities = m_World->GetEntities();
            if (std::find(entities.begin(), entities.end(), emitter) != entities.end() ||
                m_World->IsQueuedForAddition(emitter))
                m_World->DeleteEntity(emitter, false);
        } else {
            // An emitter with no world has no owner but the tree and is deleted directly.
            delete emitter;
        }
    }
}
