// The HUD's radar picture: the whole site seen from straight above, rendered
// into a texture only when asked.
#include "screens/GameWindows.h"

#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "world/World.h"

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
