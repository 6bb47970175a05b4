#include "game/TerrainShowcase.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <tinyxml.h>

namespace {
const char* const kSite = "resources/worlds/samplesite.xml";
}

TerrainShowcase* TerrainShowcase::s_Shown = nullptr;

TerrainShowcase::TerrainShowcase() {
    SetRenderOrder(-10);
    // The window stays empty without the site: the log says why (the world's
    // own loader logs only what it reads, not a file that is no world at all).
    {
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
    m_World->LoadFile(kSite, false);
    if (!m_World->GetTerrain() || m_World->GetTerrain()->GetVertexCount() == 0) {
        g_Log.Log("TerrainShowcase - The terrain of '%s' did not load.", kSite);
        delete m_World;
        m_World = nullptr;
        return;
    }
    m_World->InitializeEntities();
    // The sun stands high, a little to the south-west, so the hills show.
    const zuLightDesc sun = {D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0.3f, -1.0f, 0.2f},
                             {0.9f, 0.9f, 0.85f, 1}, {0, 0, 0, 0}, {0.35f, 0.35f, 0.35f, 1}};
    m_Light = new zuLight(sun);
    m_Light->AddRef();
    SetCamera();
}

TerrainShowcase::~TerrainShowcase() {
    if (s_Shown == this) s_Shown = nullptr;
    delete m_World;
    if (m_Light) m_Light->Release();
}

zuTerrain* TerrainShowcase::GetTerrain() const { return m_World ? m_World->GetTerrain() : nullptr; }

bool TerrainShowcase::Show() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g) return false;
    auto* showcase = new TerrainShowcase;
    if (!showcase->m_World) {
        delete showcase;
        return false;
    }
    g->AddTopLevelObject(showcase, true);
    s_Shown = showcase;
    return true;
}

void TerrainShowcase::CycleDebugDisplay() {
    if (s_Shown && s_Shown->m_World) s_Shown->m_World->CycleDebugDisplay();
}

void TerrainShowcase::SetCamera() {
    if (!m_World || !m_World->GetCamera()) return;
    zuCamera* camera = m_World->GetCamera();
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    // From the south edge of the pad, looking north over the yard.
    const float ground = m_World->GetTerrain() ? m_World->GetTerrain()->GetHeight(273.0f, 246.0f) : 0.0f;
    const D3DXVECTOR3 eye(275, ground + 8.0f, 219), at(274, ground + 1.0f, 248), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A camera nobody steers: its update leaves the view alone.
    camera->SetMode(0);
    camera->SetPosition(eye);
    camera->SetViewMatrix(view);
    camera->SetFov(D3DX_PI / 4);
    camera->SetAspect(height > 0 ? float(width) / float(height) : 1.0f);
    camera->SetNearFar(1.0f, 3000.0f);
    camera->UpdateProjection();
}

void TerrainShowcase::Update(float seconds) {
    if (!m_World || (zuApp::GetInstance() && zuApp::GetInstance()->GetWorld())) return;
    m_World->Update(seconds);
}

void TerrainShowcase::Render(uint8_t) {
    if (!m_World || (zuApp::GetInstance() && zuApp::GetInstance()->GetWorld())) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    SetCamera();
    m_World->Render(0);
    // The figure in front has a camera of its own: it must not sink into
    // the ground drawn here.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
}
