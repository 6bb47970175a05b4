#include "entities/IdleArea.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <algorithm>
#include <vector>

zuTypeInfo IdleArea::s_TypeInfo("IdleArea", 0, nullptr);
static EntityRegistrar<IdleArea> s_IdleAreaRegistrar(IdleArea::s_TypeInfo);

IdleArea::IdleArea() {
    SetName("IdleArea");
    AddKind(KIND_IDLE_AREA);
}

// A feature in the world belongs to the world, which deletes it with its
// other entities; one that never joined is the area's.
IdleArea::~IdleArea() { DropPendingFeature(); }

zuEntityModel* IdleArea::LiveFeature() {
    if (!m_FeatureModel) return nullptr;
    zuWorld* world = GetWorld();
    if (world && m_FeatureID == -1 && m_FeatureModel->GetEntityID() != -1) m_FeatureID = m_FeatureModel->GetEntityID();
    if (world && m_FeatureID != -1 && world->FindEntityByID(m_FeatureID) != m_FeatureModel) {
        m_FeatureModel = nullptr;
        m_FeatureID = -1;
    }
    return m_FeatureModel;
}

void IdleArea::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Load(element);
    std::string feature;
    if (zuFileIO::ReadStringChild("featureModel", element, feature) && !feature.empty()) {
        DropPendingFeature();
        auto* model = new zuEntityModel();
        model->SetWorld(GetWorld());
        model->LoadModel(feature);
        // The area writes the feature's model into its own description and
        // makes it again when loaded: a saved copy would stand there twice.
        model->SetSaveable(false);
        FindSpotFor(model, false);
        m_PendingFeature = model;
        // While a world file is read the new entity would take the next free
        // id, which may belong to an entity further down the file; it joins
        // when the area is initialised, once the whole file is in.
        if (IsInWorld()) AddPendingFeature();
    }
    zuFileIO::ReadBoolChild("attractsEmployees", element, m_AttractsEmployees);
}

bool IdleArea::IsInWorld() const {
    zuWorld* world = GetWorld();
    return world && GetEntityID() != -1 && world->FindEntityByID(GetEntityID()) == this;
}

void IdleArea::AddPendingFeature() {
    zuEntityModel* model = m_PendingFeature;
    zuWorld* world = GetWorld();
    if (!model || !world) return;
    m_PendingFeature = nullptr;
    if (world->AddEntity(model, true, true, false)) {
        m_FeatureModel = model;
        m_FeatureID = model->GetEntityID();
    } else if (world->IsIterating()) {
        // Queued: it joins at the world's next update, which gives it its id.
        m_FeatureModel = model;
        m_FeatureID = -1;
    } else {
        delete model;
    }
}

void IdleArea::DropPendingFeature() {
    delete m_PendingFeature;
    m_PendingFeature = nullptr;
}

void IdleArea::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Save(element);
    if (zuEntityModel* feature = LiveFeature())
        zuFileIO::AddTextElement(element, "featureModel", feature->GetModelFileName());
    zuFileIO::WriteBoolElement(element, "attractsEmployees", m_AttractsEmployees);
}

void IdleArea::Initialize() {
    AddPendingFeature();
    zuEntityModel::Initialize();
}

void IdleArea::Render(unsigned char flag) { zuEntityModel::Render(flag); }

void IdleArea::Update(float seconds) { zuEntityModel::Update(seconds); }

void IdleArea::SetSelected(bool selected, int unused) { GameEntity::SetSelected(selected, unused); }

zuBoundingVolume* IdleArea::GetBounds() {
    zuEntityModel* feature = LiveFeature();
    if (feature && feature->GetModel()) return feature->GetBounds();
    return zuEntityModel::GetBounds();
}

D3DXVECTOR3 IdleArea::GetFeaturePosition() {
    zuEntityModel* feature = LiveFeature();
    if (feature && feature->GetModel()) return feature->GetPosition();
    return GetPosition();
}

void IdleArea::FindSpotFor(zuEntityModel* entity, bool fromFeature) {
    zuWorld* world = GetWorld();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    if (!entity || !terrain) return;
    zuEntityModel* from = fromFeature ? LiveFeature() : this;
    if (!from) return;
    const D3DXVECTOR3 origin = from->GetPosition();
    // Without a model the origin has no heading: the entity faces ahead.
    const D3DXQUATERNION rotation = from->GetModel() ? from->GetRotation() : D3DXQUATERNION(0, 0, 0, 1);
    const D3DXVECTOR3 startPosition = entity->GetPosition();
    const D3DXQUATERNION startRotation = entity->GetModel() ? entity->GetRotation() : D3DXQUATERNION(0, 0, 0, 1);

    auto isFree = [&](D3DXVECTOR3 at) {
        at.y = terrain->GetHeight(at.x, at.z, nullptr);
        entity->SetPositionRotation(&at, &rotation);
        std::vector<zuEntity*> overlapping;
        world->FindOverlappingEntities(entity, &overlapping);
        return std::all_of(overlapping.begin(), overlapping.end(),
                           [&](zuEntity* other) { return other == this || other == entity; });
    };
    if (isFree(origin)) return;
    // Once a step reaches past the terrain every direction is clamped back to
    // the origin, so there is nothing further to try.
    const float reach = std::max(terrain->GetWidth(), terrain->GetLength());
    for (int k = 1; k * SPOT_STEP <= reach; ++k) {
        const float d = k * SPOT_STEP;
        D3DXVECTOR3 candidates[4] = {origin, origin, origin, origin};
        if (origin.x >= d) candidates[0].x -= d;
        if (origin.z <= terrain->GetLength() - d) candidates[1].z += d;
        if (origin.x <= terrain->GetWidth() - d) candidates[2].x += d;
        if (origin.z >= d) candidates[3].z -= d;
        for (const D3DXVECTOR3& at : candidates)
            if (isFree(at)) return;
    }
    entity->SetPositionRotation(&startPosition, &startRotation);
}
