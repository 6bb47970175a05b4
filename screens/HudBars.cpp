// The HUD's catalogue bars, the camera buttons' slide and the waste meters.
#include "screens/GameWindows.h"

#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Effects.h"

#include <string>

namespace {

// A slide of the glyph named after what it moves; an earlier slide of that
// name gives way.
void Slide(guiGlyph* glyph, const char* name, float x0, float y0, float x1, float y1) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui) return;
    if (gui->HasEffect(name)) gui->RemoveEffects(name);
    auto* effect = new guiMoveEffect(glyph);
    effect->SetName(name);
    effect->SetMove(x0, y0, x1, y1, COORD_FRACTION, 0.0f, GameHudWindow::kBarSlideTime);
    gui->AddEffect(effect);
}

template <class T>
T* Bind(guiWindow* window, const char* name) {
    T* found = nullptr;
    window->FindChild(name, &found);
    return found;
}

}  // namespace

void GameHudWindow::PlaceRadarCamera(float terrainWidth) {
    if (!m_RadarCamera) return;
    if (terrainWidth == 1024.0f) {
        m_RadarCamera->SetPosition(D3DXVECTOR3(521.4f, 1260.0f, 481.7f));
        m_RadarCamera->SetClipPlanes(1200.0f, 1270.0f);
    } else {
        m_RadarCamera->SetPosition(D3DXVECTOR3(256.0f, 660.0f, 256.0f));
        m_RadarCamera->SetClipPlanes(600.0f, 670.0f);
    }
}

void GameHudWindow::BindBars() {
    m_RadarCamera = std::make_unique<zuCamera>();
    m_RadarCamera->Reset();
    m_RadarCamera->SetMode(zuCamera::MODE_LOOKAT);
    m_RadarCamera->StopFollowingAfter(0.0f);
    m_RadarCamera->SetPosition(D3DXVECTOR3(521.4f, 1260.0f, 481.7f));
    m_RadarCamera->SetFieldOfView(0.785398f);
    m_RadarCamera->SetClipPlanes(1200.0f, 1270.0f);
    m_RadarCamera->SetAspect(1.0f);

    m_EmployeeBar = Bind<guiGroup>(this, "Employee Bar");
    m_EquipmentBar = Bind<guiGroup>(this, "Equipment Bar");
    m_StructureBar = Bind<guiGroup>(this, "Structure Bar");
    m_ItemBar = Bind<guiGroup>(this, "Item Bar");
    m_EmployeeGrid = Bind<guiGrid>(this, "Employee Grid");
    m_EquipmentGrid = Bind<guiGrid>(this, "Equipment Grid");
    m_StructureGrid = Bind<guiGrid>(this, "Structure Grid");
    m_ItemGrid = Bind<guiGrid>(this, "Item Grid");
    m_CameraGroup = Bind<guiGroup>(this, "Camera Group");
    m_WasteMeters.clear();
    for (int i = 0; i < 5; ++i)
        if (guiImage* meter = Bind<guiImage>(this, ("meter" + std::to_string(i)).c_str())) m_WasteMeters.push_back(meter);

    const struct {
        const char* name;
        std::function<bool()> click;
        const char* tooltip;
    } buttons[] = {
        {"structure hide", [this] { ShowStructureBar(false); return true; }, "Close structure panel"},
        {"equipment hide", [this] { return ShowEquipmentBar(false); }, "Close equipment panel"},
        {"employee hide", [this] { return ShowEmployeeBar(false); }, "Close employee bar"},
        {"item hide", [this] { ShowItemBar(false); return true; }, "Close item bar"},
        {"cam btns hide btn", [this] { return ToggleCameraButtons(); }, "Toggle Camera Mode Buttons"},
        {"employee btn", [this] { ShowEmployeeBar(true); return true; }, "Hire New Employees"},
        {"equipment btn", [this] { ShowEquipmentBar(true); return true; }, "Lease New Equipment"},
    };
    for (const auto& b : buttons) {
        guiButton* button = Bind<guiButton>(this, b.name);
        if (!button) continue;
        auto click = b.click;
        button->SetOnClick([click](bool) { return click(); });
        button->SetTooltip(b.tooltip);
    }

    m_StructureBarShown = m_EmployeeBarShown = m_EquipmentBarShown = m_ItemBarShown = true;
    m_CameraButtonsShown = true;
    for (guiGroup* bar : {m_StructureBar, m_EquipmentBar, m_EmployeeBar, m_ItemBar})
        if (bar) bar->SetVisible(true);
    // Every bar counts as in, so each of these starts its slide out.
    ShowEquipmentBar(false);
    ShowEmployeeBar(false);
    ShowStructureBar(false);
    ShowItemBar(false);
}

bool GameHudWindow::SlideBar(guiGroup* bar, bool& shown, const char* name, bool show, bool clearFocus) {
    if (show && !shown) {
        Slide(bar, name, 0.0f, kBarOut, 0.0f, kBarIn);
        shown = true;
    } else if (shown) {
        Slide(bar, name, 0.0f, kBarIn, 0.0f, kBarOut);
        shown = false;
        if (clearFocus) SetFocusedChild(nullptr);
    }
    return true;
}

bool GameHudWindow::ShowEmployeeBar(bool show) {
    if (!m_EmployeeBar) return false;
    if (show) {
        ShowEquipmentBar(false);
        ShowStructureBar(false);
        ShowItemBar(false);
    }
    return SlideBar(m_EmployeeBar, m_EmployeeBarShown, "Employee Bar", show, false);
}

bool GameHudWindow::ShowEquipmentBar(bool show) {
    if (!m_EquipmentBar) return false;
    if (show) {
        ShowEmployeeBar(false);
        ShowStructureBar(false);
        ShowItemBar(false);
    }
    return SlideBar(m_EquipmentBar, m_EquipmentBarShown, "Equipment Bar", show, false);
}

void GameHudWindow::ShowStructureBar(bool show) {
    if (!m_StructureBar) return;
    if (show) {
        ShowEmployeeBar(false);
        ShowEquipmentBar(false);
        ShowItemBar(false);
    }
    SlideBar(m_StructureBar, m_StructureBarShown, "Structure Bar", show, true);
}

void GameHudWindow::ShowItemBar(bool show) {
    if (!m_ItemBar) return;
    if (show) {
        ShowStructureBar(false);
        ShowEmployeeBar(false);
        ShowEquipmentBar(false);
    }
    SlideBar(m_ItemBar, m_ItemBarShown, "Item Bar", show, true);
}

bool GameHudWindow::ToggleCameraButtons() {
    if (!m_CameraGroup) return m_CameraButtonsShown;
    if (!m_CameraButtonsShown) Slide(m_CameraGroup, "camera group", 1.0f, -0.175f, 1.0f, 0.085f);
    else Slide(m_CameraGroup, "camera group", 1.0f, 0.085f, 1.0f, -0.175f);
    m_CameraButtonsShown = !m_CameraButtonsShown;
    return m_CameraButtonsShown;
}

bool GameHudWindow::SetWasteMeter(unsigned int index, float fraction) {
    if (index >= m_WasteMeters.size()) return false;
    fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    const float height = fraction * 0.48f;
    m_WasteMeters[index]->SetPosition(guiVector(0.4f, 0.54f - height, COORD_FRACTION));
    m_WasteMeters[index]->SetSize(guiVector(0.15f, height, COORD_FRACTION));
    return true;
}

void GameHudWindow::ResetWasteMeters() {
    for (unsigned i = 0; i < m_WasteMeters.size(); ++i) SetWasteMeter(i, 1.0f);
}

void GameHudWindow::ResizeGrids() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);
    const float sx = float(width) / 800.0f, sy = float(height) / 600.0f;
    for (guiGrid* grid : {m_StructureGrid, m_ItemGrid, m_EquipmentGrid, m_EmployeeGrid}) {
        if (!grid) continue;
        for (int c = 0; c < grid->GetColumnCount(); ++c) grid->SetColumnWidth(c, int(sx * 64.0f));
        for (int r = 0; r < grid->GetRowCount(); ++r) grid->SetRowHeight(r, int(sy * 59.0f));
    }
}
