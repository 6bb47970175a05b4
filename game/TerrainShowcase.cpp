#include "game/TerrainShowcase.h"

#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "terrain/Terrain.h"

#include <tinyxml.h>

#include <cstdio>

namespace {
const char* const kSite = "resources/worlds/samplesite.xml";
}

TerrainShowcase::TerrainShowcase() {
    SetRenderOrder(-10);
    // The window stays empty without the site: the log says why.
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
    TiXmlElement* element = document.RootElement()->FirstChildElement("Terrain");
    if (!element) {
        g_Log.Log("TerrainShowcase - '%s' has no terrain.", kSite);
        return;
    }
    m_Terrain = new zuTerrain();
    m_Terrain->Load(element);
    if (m_Terrain->GetVertexCount() == 0) {
        g_Log.Log("TerrainShowcase - The terrain of '%s' did not load.", kSite);
        delete m_Terrain;
        m_Terrain = nullptr;
        return;
    }
    // The sun stands high, a little to the south-west, so the hills show.
    const zuLightDesc sun = {D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0.3f, -1.0f, 0.2f},
                             {0.9f, 0.9f, 0.85f, 1}, {0, 0, 0, 0}, {0.35f, 0.35f, 0.35f, 1}};
    m_Light = new zuLight(sun);
    m_Light->AddRef();
}

TerrainShowcase::~TerrainShowcase() {
    delete m_Terrain;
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

void TerrainShowcase::SetCamera() {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    int width = 800, height = 600;
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->GetViewportSize(width, height);
    D3DXMATRIX view, projection;
    // From above the south edge, looking north over the building pad.
    const D3DXVECTOR3 eye(256, 170, -150), at(256, 10, 260), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, height > 0 ? float(width) / float(height) : 1.0f, 1.0f,
                               3000.0f);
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
