/*
 * Loads the sample site into a private world with its own swaying camera and draws it only while
 * the application has no world of its own. The constructor checks the file before building the
 * world. On any failure it logs, tears down what it built and leaves m_World null, which Show
 * treats as failure. Show registers a good showcase with the graphics manager and records it in
 * s_Shown for the static calls. Mouse events feed the draggable-decal manager, but only while it
 * is bound to this world. The destructor unbinds it before deleting the world and then the camera.
 */
#include "game/TerrainShowcase.h"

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
void ShowcaseMatrices(float seconds, D3DXMATRIX* view, D3DXMATRIX* projection) {
    // Falls back to 800 by 600 when there is no graphics manager.
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    // The sway swings 0.12 radians either way, with one full swing about every 42 seconds (2π /
    // 0.15).
    const float sway = 0.12f * std::sin(seconds * 0.15f);
    const D3DXVECTOR3 eye(-200, 80, 220), up(0, 1, 0);
    // The target lies 500 units ahead along the sway angle, at height 45: at sway 0 it is (300,
    // 45, 220).
    const D3DXVECTOR3 at(eye.x + 500.0f * std::cos(sway), 45.0f, eye.z + 500.0f * std::sin(sway));
    D3DXMatrixLookAtLH(view, &eye, &at, &up);
    // A zero height falls back to an aspect of 1. The near plane is at 1 and the far plane at
    // 3000.
    D3DXMatrixPerspectiveFovLH(projection, D3DX_PI / 4, height > 0 ? float(width) / float(height) : 1.0f, 1.0f,
                               3000.0f);
}

// The camera of the showcase's world: the fixed path above.
class ShowcaseCamera : public zuCamera {
public:
    void Update(float seconds) override {
        m_Time += seconds;
        ShowcaseMatrices(m_Time, &m_View, &m_Projection);
        // Only the view direction sways; the eye stays where ShowcaseMatrices puts it.
        m_Position = D3DXVECTOR3(-200, 80, 220);
    }

private:
    float m_Time = 0.0f;
};

// Once the application has a world, the showcase neither steps nor draws its own.
bool ShowcaseHidden() { return zuApp::GetInstance() && zuApp::GetInstance()->GetWorld(); }

}  // namespace

TerrainShowcase* TerrainShowcase::s_Shown = nullptr;

TerrainShowcase::TerrainShowcase() {
    SetRenderOrder(-10);
    // The window stays empty without the site: the log says why (the world's
    // own loader logs only what it reads, not a file that is no world at all).
    {
        // The XML is parsed only to vet the file and is freed when this block ends. Each early
        // return leaves m_World null.
        TiXmlDocument document;
        FILE* file = zuFileIO::Open(kSite, "rb");
        if (!file) {
            g_Log.Log("TerrainShowcase - Unable to open world file '%s'.", kSite);
            return;
        }
        const bool read = zuFileIO::LoadXmlDocument(file, kSite, document);
        fclose(file);
        if (!read || !document.RootElement()) {
            g_Log.Log("TerrainShowcase - '%s' is not a readable world file.", kSite);
            return;
        }
        if (!document.RootElement()->FirstChildElement("Terrain")) {
            g_Log.Log("TerrainShowcase - '%s' has no terrain.", kSite);
            return;
        }
    }
    m_World = new zuWorld();
    m_World->SetCamera(new ShowcaseCamera());
    // Stepping once at time 0 gives the camera valid matrices before anything loads.
    m_World->GetCamera()->Update(0.0f);
    // The site's road and marker register with the draggable-decal manager
    // and write the path grid while they load.
    m_World->GetPathManager()->Initialize(0);
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    // The manager is bound before LoadFile so that decals registered during the load land in this
    // world.
    if (manager) manager->SetWorld(m_World);
    m_World->LoadFile(kSite, false);
    if (!m_World->GetTerrain() || m_World->GetTerrain()->GetVertexCount() == 0) {
        g_Log.Log("TerrainShowcase - The terrain of '%s' did not load.", kSite);
        // The manager is unbound only if it still points here, then the camera is freed and
        // cleared before the world goes.
        if (manager && manager->GetWorld() == m_World) manager->SetWorld(nullptr);
        delete m_World->GetCamera();
        m_World->SetCamera(nullptr);
        delete m_World;
        m_World = nullptr;
        return;
    }
    // Entities are initialised only once the terrain is known to have loaded.
    m_World->InitializeEntities();
    // The nearest tree is being cut: its leaves fall.
    std::vector<zuEntity*> trees;
    if (m_World->FindEntitiesByClassName("EntityTree", trees) > 0)
        static_cast<EntityTree*>(trees.front())->SetLeavesFalling(true);
}

TerrainShowcase::~TerrainShowcase() {
    // Clearing s_Shown keeps CycleDebugDisplay from reaching a deleted showcase.
    if (s_Shown == this) s_Shown = nullptr;
    if (!m_World) return;
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    // Selection, drag target and mode are reset only when the manager is bound to this world; a
    // manager serving another world is left alone.
    if (manager && manager->GetWorld() == m_World) {
        manager->SetSelected(nullptr);
        manager->SetDragTarget(nullptr, -1);
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
        manager->SetWorld(nullptr);
    }
    // The camera is fetched and detached before the world is deleted, then freed afterwards.
    zuCamera* camera = m_World->GetCamera();
    m_World->SetCamera(nullptr);
    delete m_World;
    delete camera;
}

zuTerrain* TerrainShowcase::GetTerrain() const { return m_World ? m_World->GetTerrain() : nullptr; }

bool TerrainShowcase::Show() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g) return false;
    auto* showcase = new TerrainShowcase;
    // A showcase without a world is deleted and never registered.
    if (!showcase->m_World) {
        delete showcase;
        return false;
    }
    g->AddTopLevelObject(showcase, true);
    // Each successful Show overwrites s_Shown with the newest showcase.
    s_Shown = showcase;
    return true;
}

void TerrainShowcase::CycleDebugDisplay() {
    if (s_Shown && s_Shown->m_World) s_Shown->m_World->CycleDebugDisplay();
}

void TerrainShowcase::MouseInput(int kind, int x, int y) {
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    zuTerrain* terrain = GetTerrain();
    // Input is ignored unless the decal manager is bound to this world.
    if (!m_World || !terrain || !manager || manager->GetWorld() != m_World) return;
    D3DXVECTOR3 origin, direction;
    if (!m_World->GetPickRay(x, y, &origin, &direction)) return;
    // The manager gets the pointer ray on every event, whether or not it meets the ground.
    manager->SetPointerRay(origin, direction);
    const float cell = terrain->GetCellSize();
    zuCollideInfo hit;
    // The ray is tested out to 2000 units. A zero cell size counts as a miss, which also keeps the
    // divisions below from dividing by zero.
    const bool onGround =
        cell > 0.0f && terrain->IntersectRay(origin, origin + direction * 2000.0f, &hit.point, &hit.normal);
    if (kind == MOUSE_PRESS) {
        // A press off the ground does nothing, and the button is not marked down.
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
        // A marker the world refuses is deleted, leaving the button marked down and the mode
        // unchanged.
        if (!m_World->AddEntity(marker, true, true, false)) {
            delete marker;
            return;
        }
        marker->SetTerrainType("Grade");
        marker->SetTexture("resources/worlds/decals/terrainmarkerGrade.tga");
        manager->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        manager->SetSelected(marker);
        // The marker starts as the single anchor cell, for example (7, 7) to (8, 8).
        marker->SetCorners(m_AnchorX, m_AnchorZ, m_AnchorX + 1, m_AnchorZ + 1);
        return;
    }
    if (kind == MOUSE_MOVE && m_ButtonDown) {
        switch (manager->GetMode()) {
        case zuDraggableDecalManager::MODE_LAYOUT:
            if (onGround && manager->GetSelected()) {
                // The rectangle covers both the anchor cell and the current cell in either order:
                // anchor (7, 7) and cell (4, 9) give (4, 7) to (8, 10).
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
        // Release ends the drag of the handle's decal or of the selection, and resets the mode
        // even if no press was seen.
        zuDraggableDecal* decal =
            manager->GetMode() == zuDraggableDecalManager::MODE_HANDLE ? manager->GetDragged() : manager->GetSelected();
        if (decal) decal->EndDrag();
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
    }
}

void TerrainShowcase::SetCamera() {
    D3DXMATRIX view, projection;
    // Uses time 0, so the device gets the unswayed view rather than the camera's current one.
    ShowcaseMatrices(0.0f, &view, &projection);
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) {
        g->SetCameraTransforms(&view, &projection);
    } else if (IDirect3DDevice9* device = zuGraphicsManager::GetDevice()) {
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
    }
}

void TerrainShowcase::Update(float seconds) {
    if (m_World && !ShowcaseHidden()) m_World->Update(seconds);
}

void TerrainShowcase::Render(uint8_t) {
    if (!m_World || ShowcaseHidden()) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    // The view sways every frame: billboards turn to face it again.
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->SetFrameChangedFlag(true);
    m_World->Render(0);
    // The figure in front has a camera of its own: it must not sink into
    // the ground drawn here.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}
