#include "tests/game/SampleSiteView.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecal.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarPathManager.h"
#include "world/World.h"
#include "world/environment/Tree.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const kSite = "resources/worlds/samplesite.xml";

// From beyond the west edge, looking east over the pond and the trees toward
// the morning sun; the view sways a little, so the flare moves with the sun.
void SwayingMatrices(float seconds, D3DXMATRIX* view, D3DXMATRIX* projection) {
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    const float sway = 0.12f * std::sin(seconds * 0.15f);
    const D3DXVECTOR3 eye(-200, 80, 220), up(0, 1, 0);
    const D3DXVECTOR3 at(eye.x + 500.0f * std::cos(sway), 45.0f, eye.z + 500.0f * std::sin(sway));
    D3DXMatrixLookAtLH(view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(projection, D3DX_PI / 4, height > 0 ? float(width) / float(height) : 1.0f, 1.0f,
                               3000.0f);
}

// The camera of the site's world: the fixed path above.
class SwayingCamera : public zuCamera {
public:
    void Update(float seconds) override {
        m_Time += seconds;
        SwayingMatrices(m_Time, &m_View, &m_Projection);
        m_Position = D3DXVECTOR3(-200, 80, 220);
    }

private:
    float m_Time = 0.0f;
};

}  // namespace

SampleSiteView::SampleSiteView() {
    SetRenderOrder(-10);
    m_World = new zuWorld();
    m_World->SetCamera(new SwayingCamera());
    m_World->GetCamera()->Update(0.0f);
    // The site's road and marker register with the draggable-decal manager
    // and write the path grid while they load.
    m_World->GetPathManager()->Initialize(0);
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    if (manager) manager->SetWorld(m_World);
    m_World->LoadFile(kSite, false);
    if (!m_World->GetTerrain() || m_World->GetTerrain()->GetVertexCount() == 0) {
        if (manager && manager->GetWorld() == m_World) manager->SetWorld(nullptr);
        delete m_World->GetCamera();
        m_World->SetCamera(nullptr);
        delete m_World;
        m_World = nullptr;
        return;
    }
    m_World->InitializeEntities();
    // The nearest tree is being cut: its leaves fall.
    std::vector<zuEntity*> trees;
    if (m_World->FindEntitiesByClassName("EntityTree", trees) > 0)
        static_cast<EntityTree*>(trees.front())->SetLeavesFalling(true);
}

SampleSiteView::~SampleSiteView() {
    if (!m_World) return;
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    if (manager && manager->GetWorld() == m_World) {
        manager->SetSelected(nullptr);
        manager->SetDragTarget(nullptr, -1);
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
        manager->SetWorld(nullptr);
    }
    zuCamera* camera = m_World->GetCamera();
    m_World->SetCamera(nullptr);
    delete m_World;
    delete camera;
}

zuTerrain* SampleSiteView::GetTerrain() const { return m_World ? m_World->GetTerrain() : nullptr; }

void SampleSiteView::Update(float seconds) {
    if (m_World) m_World->Update(seconds);
}

void SampleSiteView::Render(uint8_t) {
    if (!m_World) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    // The view sways every frame: billboards turn to face it again.
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->SetFrameChangedFlag(true);
    m_World->Render(0);
}
