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
#include "people/Person.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <cmath>

namespace {

// The radar texture's width and height in pixels; the picture is square whatever the terrain's
// proportions.
constexpr int kRadarSize = 256;
// The icon pictures' size in pixels.
constexpr float kIconSize = 8.0f;

}  // namespace

void GameHudWindow::RefreshRadarImage() {
    ++m_RadarRefreshes;
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // Dropped while a dialog or the inspector covers the game; the next
    // landscape change takes the picture.
    if (!m_World || !m_RadarCamera || !graphics || (gui && gui->HasModalWindow()) || IsInspectorVisible()) return;
    ++m_RadarRenders;
    // The angles are set again on every render, so the radar camera looks the same way whatever
    // turned it in between.
    m_RadarCamera->SetRotationAngles(1.55f, 0.0f, 0.0f);
    // The HUD and the cursor are hidden so they stay out of the picture; the HUD then gets back
    // the visibility it had, not a forced true.
    const bool shown = IsVisible();
    SetVisible(false);
    if (gui) gui->ShowCursor(false);
    // The world renders through whatever camera it holds, so the radar camera is swapped in for
    // the render and the kept camera is put back afterwards, whether or not a texture was made.
    zuCamera* kept = m_World->GetCamera();
    m_World->SetCamera(m_RadarCamera.get());
    m_RadarCamera->Update(0.0f);

    // This function's own reference lasts until the Release below, which runs whether or not the
    // texture could be created.
    auto* texture = new zuTexture();
    texture->AddRef();
    // A single-level render target in the default pool; nothing is rendered unless both the
    // texture and its Direct3D texture exist.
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
    // Both axes are scaled by the terrain's width. Example: width 100, field of view 1.0, distance
    // 20, pitch 0.5: tan 0.5 is about 0.546, so a is 0.546*20*3, about 32.8, and b is 0.546*20 +
    // 32.8, about 43.7, giving a size of 0.328 by 0.437.
    const float a = std::tan(camera->GetFieldOfView() * 0.5f) * distance * 3.0f;
    const float b = std::tan(pitch) * distance + a;
    m_RadarRectangle->SetSize(guiVector(a / width, b / width, COORD_FRACTION));
    // Centred on the camera's x and on the ground point tan(pitch)*distance ahead of it in z, with
    // z flipped. With the numbers above and the eye at x 50, z 30: x is 0.5 - 0.164 = 0.336, y is
    // 1 - 0.409 - 0.219, about 0.372.
    m_RadarRectangle->SetPosition(guiVector(eye->x / width - (a / width) * 0.5f,
                                            1.0f - (eye->z + std::tan(pitch) * distance) / width - (b / width) * 0.5f,
                                            COORD_FRACTION));
}

bool GameHudWindow::OnRadarClick(const guiPoint& mouse) {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    GameCamera* camera = world ? world->GetGameCamera() : nullptr;
    guiGroup* images = nullptr;
    // Every path returns true, so the click counts as handled even when the camera does not move.
    if (!terrain || !camera || !FindChild("radar img group", &images)) return true;
    // Each glyph's position is from its parent's corner: the radar's corner
    // on the screen is the sum up to the window.
    guiPoint origin;
    for (const guiGlyph* glyph = images; glyph; glyph = glyph->GetParent()) {
        origin.x += glyph->GetAbsolutePosition().x;
        origin.y += glyph->GetAbsolutePosition().y;
    }
    const Rect area = images->GetLocalRect();
    const float w = float(area.right - area.left), h = float(area.bottom - area.top);
    if (w <= 0.0f || h <= 0.0f) return true;
    // Mouse to terrain fractions, y flipped as in the picture. Example: a 200 by 200 radar at
    // (600, 400) and a click at (650, 450) give u 0.25 and v 0.75; on a 400 by 400 terrain the
    // camera goes to (100, 0, 300).
    const float u = float(mouse.x - origin.x) / w;
    const float v = (h - float(mouse.y - origin.y)) / h;
    camera->SetPosition(D3DXVECTOR3(terrain->GetWidth() * u, 0.0f, terrain->GetLength() * v));
    return true;
}

void GameHudWindow::AddRadarIcon(const std::string& image, zuEntity* entity) {
    if (!entity) return;
    // An entity has at most one tracker: adding it again replaces the old tracker and its icon.
    RemoveRadarIcon(entity);
    guiImage* icon = nullptr;
    if (m_RadarImage) {
        guiImageParams params;
        params.filename = image;
        params.size = guiVector(kIconSize, kIconSize);
        params.foreColor = zuColor(1, 1, 1, 1);
        icon = new guiImage(params);
        m_RadarImage->AddChild(icon, nullptr);
        icon->SetChildOrder(m_RadarImage->GetChildCount());
    }
    // The tracker is kept even without a radar image, with a null icon that PlaceRadarIcon passes
    // over.
    m_RadarIcons.push_back(RadarIcon{image, entity, icon});
    // Placed at once: not a second in the radar's corner before the next
    // round of the icons.
    PlaceRadarIcon(m_RadarIcons.back());
    RaisePersonRadarIcons();
}

void GameHudWindow::RaisePersonRadarIcons() {
    if (!m_RadarImage) return;
    // Orders count up from the child count, so person icons land above the others and the view
    // rectangle above everything. Example: five children and two persons give orders 6 and 7, and
    // the rectangle 8.
    int order = m_RadarImage->GetChildCount();
    for (RadarIcon& tracker : m_RadarIcons)
        if (tracker.icon && dynamic_cast<Person*>(tracker.entity)) tracker.icon->SetChildOrder(++order);
    if (m_RadarRectangle) m_RadarRectangle->SetChildOrder(++order);
}

void GameHudWindow::RemoveRadarIcon(zuEntity* entity) {
    for (auto it = m_RadarIcons.begin(); it != m_RadarIcons.end(); ++it) {
        if (it->entity != entity) continue;
        if (it->icon && m_RadarImage) m_RadarImage->RemoveChild(it->icon);
        // erase invalidates the iterator, so the loop returns at once; only the first tracker for
        // the entity goes.
        m_RadarIcons.erase(it);
        return;
    }
}

void GameHudWindow::RemoveAllRadarIcons() {
    m_RadarIcons.clear();
    if (!m_RadarImage) return;
    // Every child but the view rectangle is an icon.
    std::vector<guiGlyph*> icons;
    // Collected first and removed in one call, so removing does not shift the indices the loop
    // walks.
    for (int i = 0; i < m_RadarImage->GetChildCount(); ++i)
        if (guiGlyph* child = m_RadarImage->GetChild(i); child != m_RadarRectangle) icons.push_back(child);
    m_RadarImage->RemoveChildren(icons);
}

void GameHudWindow::SetRadarIconImage(const std::string& image, zuEntity* entity) {
    for (RadarIcon& tracker : m_RadarIcons) {
        if (tracker.entity != entity) continue;
        tracker.image = image;
        if (tracker.icon) tracker.icon->SetImage(image, false);
        return;
    }
}

void GameHudWindow::UpdateRadarIcons() {
    for (RadarIcon& tracker : m_RadarIcons) PlaceRadarIcon(tracker);
}

void GameHudWindow::PlaceRadarIcon(RadarIcon& tracker) {
    if (!tracker.icon) return;
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    auto* entity = dynamic_cast<GameEntity*>(tracker.entity);
    const float width = terrain ? terrain->GetWidth() : 0.0f, length = terrain ? terrain->GetLength() : 0.0f;
    const D3DXVECTOR3 at = entity ? entity->GetPosition() : D3DXVECTOR3(0, 0, 0);
    // Only what stands on the site shows: an ordered hand on his way, or a
    // machine still off the map's edge, has no place on the radar yet.
    const bool onSite = entity && m_RadarImage && entity->GetWorld() == m_World && width > 0.0f &&
                        length > 0.0f && at.x >= 0.0f && at.x <= width && at.z >= 0.0f && at.z <= length;
    tracker.icon->SetVisible(onSite);
    if (!onSite) return;
    const Rect area = m_RadarImage->GetLocalRect();
    const float w = float(area.right - area.left), h = float(area.bottom - area.top);
    const Rect icon = tracker.icon->GetLocalRect();
    // u runs with x, v against z, and the icon is centred on the point. Example: a 200 by 100
    // terrain, an entity at x 50, z 25, a 256 by 256 radar and an 8 by 8 icon give u 0.25, v 0.75
    // and position (60, 188).
    const float u = at.x / width, v = 1.0f - at.z / length;
    tracker.icon->SetPosition(guiVector(w * u - float(icon.right - icon.left) / 2.0f,
                                        h * v - float(icon.bottom - icon.top) / 2.0f));
}
