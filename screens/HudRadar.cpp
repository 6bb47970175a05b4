// The HUD's radar picture: the whole site seen from straight above, rendered
// into a texture only when asked.
#include "screens/GameWindows.h"

#include "game/AppWorld.h"
#include "game/GameCamera.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Group.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRadarSize = 256;

}  // namespace

void GameHudWindow::RefreshRadarImage() {
    ++m_RadarRefreshes;
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!m_World || !m_RadarCamera || !graphics || (gui && gui->HasModalWindow())) return;
    ++m_RadarRenders;
    m_RadarCamera->SetRotationAngles(1.55f, 0.0f, 0.0f);
    const bool shown = IsVisible();
    SetVisible(false);
    if (gui) gui->ShowCursor(false);
    zuCamera* kept = m_World->GetCamera();
    m_World->SetCamera(m_RadarCamera.get());
    m_RadarCamera->Update(0.0f);

    auto* texture = new zuTexture();
    texture->AddRef();
    if (texture->Create(kRadarSize, kRadarSize, zuGraphicsManager::GetDevice(), D3DFMT_X8R8G8B8, 1,
                        D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT) &&
        texture->GetD3DTexture()) {
        graphics->RenderToTexture(texture, 0);
        // Without a picture the radar keeps its previous one.
        if (m_RadarImage) {
            float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
            texture->GetTexCoords(u0, v0, u1, v1);
            m_RadarImage->SetTexture(texture, u0, v0, u1, v1);
        }
    }
    texture->Release();

    m_World->SetCamera(kept);
    if (gui) gui->ShowCursor(true);
    SetVisible(shown);
}

void GameHudWindow::UpdateRadarViewRect() {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    GameCamera* camera = world ? world->GetGameCamera() : nullptr;
    if (!terrain || !camera || !m_RadarRectangle) return;
    const float width = terrain->GetWidth();
    if (width <= 0.0f) return;
    const float distance = camera->GetDistance();
    const float pitch = camera->GetAngles().x;
    const D3DXVECTOR3* eye = camera->GetPosition();
    const float a = std::tan(camera->GetFieldOfView() * 0.5f) * distance * 3.0f;
    const float b = std::tan(pitch) * distance + a;
    m_RadarRectangle->SetSize(guiVector(a / width, b / width, COORD_FRACTION));
    m_RadarRectangle->SetPosition(guiVector(eye->x / width - (a / width) * 0.5f,
                                            1.0f - (eye->z + std::tan(pitch) * distance) / width - (b / width) * 0.5f,
                                            COORD_FRACTION));
}

bool GameHudWindow::OnRadarClick(const guiPoint& mouse) {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    GameCamera* camera = world ? world->GetGameCamera() : nullptr;
    guiGroup* images = nullptr;
    if (!terrain || !camera || !FindChild("radar img group", &images)) return true;
    const guiPoint origin = images->GetAbsolutePosition();
    const Rect area = images->GetLocalRect();
    const float w = float(area.right - area.left), h = float(area.bottom - area.top);
    if (w <= 0.0f || h <= 0.0f) return true;
    const float u = float(mouse.x - origin.x) / w;
    const float v = (h - float(mouse.y - origin.y)) / h;
    camera->SetPosition(D3DXVECTOR3(terrain->GetWidth() * u, 0.0f, terrain->GetLength() * v));
    return true;
}

void GameHudWindow::AddRadarIcon(const std::string& image, zuEntity* entity) {
    if (!entity) return;
    RemoveRadarIcon(entity);
    m_RadarIcons.push_back(RadarIcon{image, entity});
}

void GameHudWindow::RemoveRadarIcon(zuEntity* entity) {
    m_RadarIcons.erase(std::remove_if(m_RadarIcons.begin(), m_RadarIcons.end(),
                                      [entity](const RadarIcon& icon) { return icon.entity == entity; }),
                       m_RadarIcons.end());
}
