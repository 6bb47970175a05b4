// The world's frame: its update order and its draw order.
#include "world/World.h"

#include "framework/App.h"
#include "framework/Timer.h"
#include "framework/sound/SoundWizard.h"
#include "graphics/Billboard.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RotationOnlyMesh.h"
#include "gui/GUIManager.h"
#include "models/ClipClock.h"
#include "models/Model.h"
#include "terrain/CollideInfo.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/AlphaSorter.h"
#include "world/Entity.h"
#include "world/EntityModel.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"
#include "world/environment/WaterPlane.h"

void zuWorld::Update(float seconds) {
    if (m_Paused) return;
    zuApp* app = zuApp::GetInstance();
    if (app && app->IsInactive()) {
        if (m_PathManager) m_PathManager->Update(seconds);
        if (m_Sun) m_Sun->Update(seconds);
        if (m_Camera) m_Camera->Update(seconds);
        return;
    }
    if (m_Iterating) {
        if (m_Camera) m_Camera->Update(seconds);
        return;
    }

    ApplyQueues();

    // Clips play by the frame time the entities see, and not while paused.
    if (zuPauseFlag(2) != 1) zuClipClock::Advance(seconds);
    m_Iterating = 1;
    for (size_t i = 0; i < m_Lights.size(); ++i) m_Lights[i]->Update(seconds);
    for (size_t i = 0; i < m_Updatable.size(); ++i) m_Updatable[i]->Update(seconds);
    // Every updating model steps its clips here, drawn or not, so a job that
    // waits on a clip's trigger or end goes on off screen and headless; the
    // drawing later in the frame finds the step done.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < m_Updatable.size(); ++i) {
        if (i + 2 * kAhead < m_Updatable.size()) __builtin_prefetch(m_Updatable[i + 2 * kAhead]);
        if (i + kAhead < m_Updatable.size())
            if (const zuModel* ahead = m_Updatable[i + kAhead]->GetAnimatedModel()) ahead->PrefetchForAnimate();
        if (zuModel* model = m_Updatable[i]->GetAnimatedModel()) model->Animate(false);
    }
    if (m_PathManager) m_PathManager->Update(seconds);
    if (m_Sun) m_Sun->Update(seconds);
    if (m_AlphaSorter) m_AlphaSorter->Update(seconds);
    if (m_SkyBox) m_SkyBox->Update(seconds);
    if (m_WaterPlane) m_WaterPlane->Update(seconds);
    if (m_DebugRay) UpdateDebugRay(100.0f);
    m_Iterating = 0;

    if (m_Camera) m_Camera->Update(seconds);
    UpdateSoundListener();

    if (m_PathManager) m_PathManager->Update(seconds);
    if (m_Sun) m_Sun->Update(seconds);
    if (!m_Paused) {
        if (m_AlphaSorter) m_AlphaSorter->Update(seconds);
        if (m_SkyBox) m_SkyBox->Update(seconds);
        if (m_WaterPlane) m_WaterPlane->Update(seconds);
    }
    if (m_DebugRay) UpdateDebugRay(10.0f);
}

// The pick ray under the mouse, 1000 units long, and the normal where it
// meets the ground or a model.
void zuWorld::UpdateDebugRay(float normalLength) {
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!gui || !graphics) return;
    const guiPoint mouse = gui->GetMousePosition();
    D3DXVECTOR3 origin, direction;
    if (!GetPickRay(mouse.x, mouse.y, &origin, &direction)) return;
    const D3DXVECTOR3 end = origin + direction * 1000.0f;
    // The queue takes the vertices over and frees them after drawing.
    zuDebugLineVertex* ray = new zuDebugLineVertex[2]{{origin.x, origin.y, origin.z, 0xFF8080FF},
                                                      {end.x, end.y, end.z, 0xFF8080FF}};
    graphics->AddDebugLines(ray, 2, true);
    zuCollideInfo hit;
    if (!Pick(origin, end, &hit, PICK_TERRAIN | PICK_TRIANGLES, 0, 0)) return;
    const D3DXVECTOR3 tip = hit.point + hit.normal * normalLength;
    zuDebugLineVertex* normal = new zuDebugLineVertex[2]{{hit.point.x, hit.point.y, hit.point.z, 0xFFFF0000},
                                                         {tip.x, tip.y, tip.z, 0xFFFF0000}};
    graphics->AddDebugLines(normal, 2, true);
}

// The listener hears from the camera: its position, and the view's third and
// second columns as the front and top vectors.
void zuWorld::UpdateSoundListener() {
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound || !sound->Is3DEnabled() || !m_Camera) return;
    const D3DXVECTOR3* position = m_Camera->GetPosition();
    const D3DXMATRIX* view = m_Camera->GetViewMatrix();
    sound->SetListenerPosition(*position);
    sound->SetListenerOrientation(D3DXVECTOR3(view->_13, view->_23, view->_33),
                                  D3DXVECTOR3(view->_12, view->_22, view->_32));
}

void zuWorld::SetCamera(zuCamera* camera) {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && graphics->GetCurrentCamera() == m_Camera) graphics->SetCurrentCamera(camera);
    m_Camera = camera;
}

// Also makes the camera the graphics manager's current one, which the decal
// pass after the scene draws from.
void zuWorld::ApplyCameraTransforms() {
    if (!m_Camera) return;
    if (IDirect3DDevice9* device = zuGraphicsManager::GetDevice()) {
        device->SetTransform(D3DTS_PROJECTION, m_Camera->GetProjectionMatrix());
        device->SetTransform(D3DTS_VIEW, m_Camera->GetViewMatrix());
    }
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) {
        graphics->SetCurrentCamera(m_Camera);
        graphics->BuildFrustum();
    }
}

namespace {

// The sky, the sun's disc and the clouds, in that order. Behind: at the far
// end of the depth range and depth-tested, so that they fill only what the
// ground before them left empty.
void RenderSky(zuSkyBox* sky, zuSun* sun, unsigned char flag, bool behind) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    D3DVIEWPORT9 viewport{};
    if (behind && (!device || FAILED(device->GetViewport(&viewport)))) behind = false;
    zuRotationOnlyMesh* box = sky ? sky->GetBox() : nullptr;
    zuRotationOnlyBillboard* disc = sun ? sun->GetBillboard() : nullptr;
    if (behind) {
        D3DVIEWPORT9 far = viewport;
        far.MinZ = far.MaxZ = 1.0f;
        device->SetViewport(&far);
        if (box) box->SetZTest(true);
        if (disc) disc->SetZEnable(true);
    }
    if (sky) sky->Render(flag);
    if (sun) sun->Render(flag);
    if (sky) sky->RenderCloudPlanes();
    if (behind) {
        if (box) box->SetZTest(false);
        if (disc) disc->SetZEnable(false);
        device->SetViewport(&viewport);
    }
}

}  // namespace

void zuWorld::Render(unsigned char flag) {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    ApplyCameraTransforms();
    if (m_FogEnabled && graphics) graphics->EnableFog(true);
    // Over an opaque ground the sky comes after it: the pixels are the same,
    // but the renderer skips the sky's wherever the ground covers them
    // instead of painting them first and the ground over them.
    const bool skyBehind = m_Terrain && m_Terrain->IsOpaqueGround();
    if (skyBehind) {
        m_Terrain->RenderGround();
        RenderSky(m_SkyBox, m_Sun, flag, true);
        m_Terrain->RenderOverlays(flag);
    } else {
        RenderSky(m_SkyBox, m_Sun, flag, false);
        if (m_Terrain) m_Terrain->Render(flag);
    }
    if (m_WaterPlane) m_WaterPlane->Render(flag);
    zuEntity* arena = m_Arena;
    if (arena) {
        arena->Render(0);
        if (graphics) graphics->FlushTransparentQueue();
        arena->SetVisible(false);
    }
    if (m_QuadTree) m_QuadTree->Render(flag);
    if (arena) arena->SetVisible(true);
    if (m_AlphaSorter) m_AlphaSorter->Render(flag);
    if (m_FogEnabled && graphics) graphics->EnableFog(false);
    if (m_Sun) m_Sun->RenderLensFlare();
}
