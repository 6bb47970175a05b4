#include "game/TerrainShowcase.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecal.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

namespace {
const char* const kSite = "resources/worlds/samplesite.xml";
}

TerrainShowcase::TerrainShowcase() {
    SetRenderOrder(-10);
    TiXmlDocument document;
    FILE* file = zuFileIO::Open(kSite, "rb");
    if (!file) return;
    const bool read = document.LoadFile(file);
    fclose(file);
    if (!read || !document.RootElement()) return;
    if (!document.RootElement()->FirstChildElement("Terrain")) return;
    // A world of its own, so that the site's road and marker stand on the
    // ground and write its path grid. Its camera stays out of the way: the
    // fixed camera below draws.
    m_SiteWorld = new zuWorld();
    m_SiteWorld->SetCamera(nullptr);
    m_SiteWorld->GetPathManager()->Initialize(0);
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    if (manager) manager->SetWorld(m_SiteWorld);
    m_SiteWorld->Load(document.RootElement(), false);
    m_SiteWorld->InitializeEntities();
    m_Terrain = m_SiteWorld->GetTerrain();
    if (!m_Terrain || m_Terrain->GetVertexCount() == 0) {
        m_Terrain = nullptr;
        if (manager && manager->GetWorld() == m_SiteWorld) manager->SetWorld(nullptr);
        delete m_SiteWorld;
        m_SiteWorld = nullptr;
        return;
    }
    // The sun stands high, a little to the south-west, so the hills show.
    const zuLightDesc sun = {D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0.3f, -1.0f, 0.2f},
                             {0.9f, 0.9f, 0.85f, 1}, {0, 0, 0, 0}, {0.35f, 0.35f, 0.35f, 1}};
    m_Light = new zuLight(sun);
    m_Light->AddRef();
}

TerrainShowcase::~TerrainShowcase() {
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    if (manager && manager->GetWorld() == m_SiteWorld) {
        manager->SetSelected(nullptr);
        manager->SetDragTarget(nullptr, -1);
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
        manager->SetWorld(nullptr);
    }
    delete m_SiteWorld;
    if (m_Light) m_Light->Release();
}

bool TerrainShowcase::Show() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g) return false;
    auto* showcase = new TerrainShowcase;
    if (!showcase->m_Terrain) {
        delete showcase;
        return false;
    }
    g->AddTopLevelObject(showcase, true);
    return true;
}

namespace {
void CameraMatrices(int width, int height, D3DXMATRIX& view, D3DXMATRIX& projection) {
    // From above the south edge, looking north over the building pad.
    const D3DXVECTOR3 eye(256, 170, -150), at(256, 10, 260), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, height > 0 ? float(width) / float(height) : 1.0f, 1.0f,
                               3000.0f);
}
}  // namespace

bool TerrainShowcase::GetPointerRay(int x, int y, D3DXVECTOR3& origin, D3DXVECTOR3& direction) {
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    if (width <= 0 || height <= 0) return false;
    D3DXMATRIX view, projection, identity;
    CameraMatrices(width, height, view, projection);
    D3DXMatrixIdentity(&identity);
    D3DVIEWPORT9 viewport{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f};
    const D3DXVECTOR3 nearPoint(float(x), float(y), 0.0f), farPoint(float(x), float(y), 1.0f);
    D3DXVECTOR3 a, b;
    D3DXVec3Unproject(&a, &nearPoint, &viewport, &projection, &view, &identity);
    D3DXVec3Unproject(&b, &farPoint, &viewport, &projection, &view, &identity);
    direction = b - a;
    D3DXVec3Normalize(&direction, &direction);
    origin = a;
    return true;
}

void TerrainShowcase::MouseInput(int kind, int x, int y) {
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    if (!m_SiteWorld || !m_Terrain || !manager || manager->GetWorld() != m_SiteWorld) return;
    D3DXVECTOR3 origin, direction;
    if (!GetPointerRay(x, y, origin, direction)) return;
    manager->SetPointerRay(origin, direction);
    const float cell = m_Terrain->GetCellSize();
    zuCollideInfo hit;
    const bool onGround = cell > 0.0f && m_Terrain->IntersectRay(origin, origin + direction * 2000.0f, &hit.point,
                                                                  &hit.normal);
    if (kind == MOUSE_PRESS) {
        if (!onGround) return;
        m_ButtonDown = true;
        hit.terrain = true;
        // Every registered decal, from the lowest key on.
        const auto& registered = manager->GetRegistrations();
        zuDraggableDecal* decal =
            registered.empty() ? nullptr : manager->FindDecalAt(hit.point.x, hit.point.z, registered.begin()->first);
        if (decal) {
            manager->SetMode(zuDraggableDecalManager::MODE_NONE);
            decal->SetSelected(true, &hit);
            return;
        }
        // Lay out a new grading marker from this cell.
        m_AnchorX = int(hit.point.x / cell);
        m_AnchorZ = int(hit.point.z / cell);
        auto* marker = new TerrainMarker();
        if (!m_SiteWorld->AddEntity(marker, true, true, false)) {
            delete marker;
            return;
        }
        marker->SetTerrainType("Grade");
        marker->SetTexture("resources/worlds/decals/terrainmarkerGrade.tga");
        manager->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        manager->SetSelected(marker);
        marker->SetCorners(m_AnchorX, m_AnchorZ, m_AnchorX + 1, m_AnchorZ + 1);
        return;
    }
    if (kind == MOUSE_MOVE && m_ButtonDown) {
        switch (manager->GetMode()) {
        case zuDraggableDecalManager::MODE_LAYOUT:
            if (onGround && manager->GetSelected()) {
                const int cx = int(hit.point.x / cell), cz = int(hit.point.z / cell);
                manager->GetSelected()->SetCorners(std::min(m_AnchorX, cx), std::min(m_AnchorZ, cz),
                                                   std::max(m_AnchorX, cx) + 1, std::max(m_AnchorZ, cz) + 1);
            }
            break;
        case zuDraggableDecalManager::MODE_HANDLE:
            if (manager->GetDragged()) manager->GetDragged()->DragHandle(nullptr, manager->GetDragHandle());
            break;
        case zuDraggableDecalManager::MODE_MOVE:
            if (manager->GetSelected()) manager->GetSelected()->DragMove(nullptr);
            break;
        default: break;
        }
        return;
    }
    if (kind == MOUSE_RELEASE) {
        m_ButtonDown = false;
        zuDraggableDecal* decal =
            manager->GetMode() == zuDraggableDecalManager::MODE_HANDLE ? manager->GetDragged() : manager->GetSelected();
        if (decal) decal->EndDrag();
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
    }
}

void TerrainShowcase::SetCamera() {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    D3DXMATRIX view, projection;
    CameraMatrices(width, height, view, projection);
    // Through the manager, so that the view frustum the patches are culled
    // against is this camera's.
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) {
        g->SetCameraTransforms(&view, &projection);
    } else {
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
}

void TerrainShowcase::Render(uint8_t) {
    if (!m_Terrain || (zuApp::GetInstance() && zuApp::GetInstance()->GetWorld())) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    SetCamera();
    m_Terrain->Render(0);
    // The figure in front has a camera of its own: it must not sink into
    // the ground drawn here.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}
