// The HUD's catalogue bars, the camera buttons' slide and the waste meters.
#include "screens/GameWindows.h"

#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/ListBox.h"
#include "game/Game.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Effects.h"

#include <string>

namespace {

// A slide of the glyph named after what it moves; an earlier slide of that
// name gives way.
void Slide(guiGlyph* glyph, const char* name, float x0, float y0, float x1, float y1) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui) return;
    // Removing by name means a bar reversed mid-slide starts its new move from the given start
    // point, not from wherever the old slide had got to.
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
    // Only a width of exactly 1024 gets the high setup, which matches the one BindBars starts
    // with. Any other width gets the low one. In both setups the near plane is 60 short of the
    // camera's height and the far plane 10 past it.
    if (terrainWidth == 1024.0f) {
        m_RadarCamera->SetPosition(D3DXVECTOR3(521.4f, 1260.0f, 481.7f));
        m_RadarCamera->SetClipPlanes(1200.0f, 1270.0f);
    } else {
        m_RadarCamera->SetPosition(D3DXVECTOR3(256.0f, 660.0f, 256.0f));
        m_RadarCamera->SetClipPlanes(600.0f, 670.0f);
    }
}

void GameHudWindow::BindBars() {
    // All flags start true so that the closing calls at the end of BindBars find each bar shown
    // and slide it out.
    m_EmployeeBarShown = m_EquipmentBarShown = m_StructureBarShown = m_ItemBarShown = true;
    m_CameraButtonsShown = true;
    m_StructureOffset = m_EquipmentOffset = m_EmployeeOffset = m_ItemOffset = 0;
    m_CameraGroup = nullptr;

    m_WasteMeters.clear();
    // Meters are looked up as "meter0" to "meter4", and missing ones are skipped. The indices then
    // close up: if "meter1" is absent, "meter2" becomes index 1 for SetWasteMeter.
    for (int i = 0; i < 5; ++i)
        if (guiImage* meter = Bind<guiImage>(this, ("meter" + std::to_string(i)).c_str())) m_WasteMeters.push_back(meter);
    if ((m_MessageList = Bind<guiListBox>(this, "MessageList"))) m_MessageList->SetVisible(false);
    m_EmployeeBar = Bind<guiGroup>(this, "Employee Bar");
    m_EquipmentBar = Bind<guiGroup>(this, "Equipment Bar");
    m_StructureBar = Bind<guiGroup>(this, "Structure Bar");
    m_ItemBar = Bind<guiGroup>(this, "Item Bar");
    m_CameraGroup = Bind<guiGroup>(this, "Camera Group");
    m_SelectionGroup = Bind<guiGroup>(this, "Selection Group");

    // The grids: selection highlights, a double click buys and a right
    // click cancels an order.
    const struct {
        // A reference, so assigning to g.grid in the loop stores the found grid straight into the
        // member.
        guiGrid*& grid;
        const char* name;
        std::function<bool()> selected;
        std::function<bool()> buy;
        std::function<bool()> cancel;
        const char* tooltip;
    } grids[] = {
        {m_EmployeeGrid, "Employee Grid", [this] { return OnEmployeeSelected(); }, [this] { return HireEmployee(); },
         [this] { return CancelHire(); }, "(Dbl-Click): Hire Employee\n(Rt-Click): Cancel Hire"},
        {m_EquipmentGrid, "Equipment Grid", [this] { return OnEquipmentSelected(); },
         [this] { return LeaseEquipment(); }, [this] { return CancelLease(); },
         "(Dbl-Click): Rent Equipment\n(Rt-Click): Cancel Rental"},
        {m_StructureGrid, "Structure Grid", [this] { return OnStructureSelected(); },
         [this] { return PlaceStructure(); }, nullptr, "(Dbl-Click): Place Construction Site"},
        {m_ItemGrid, "Item Grid", [this] { return OnItemSelected(); }, [this] { return PlaceItem(); }, nullptr,
         "(Dbl-Click): Place Item"},
    };
    for (const auto& g : grids) {
        g.grid = Bind<guiGrid>(this, g.name);
        if (!g.grid) continue;
        // The function is copied into the handler because the grids table is local and is gone
        // once BindBars returns.
        auto selected = g.selected;
        g.grid->AddHandler(GRID_MSG_SELECTED, [selected](guiMsgWidget) { return selected(); });
        auto buy = g.buy;
        g.grid->AddHandler(GRID_MSG_DOUBLE_CLICK, [buy](guiMsgWidget) { return buy(); });
        // Only the employee and equipment grids have a cancel action, so only they answer a right
        // click.
        if (auto cancel = g.cancel) g.grid->AddHandler(GUIMSG_RIGHT_PRESSED, [cancel](guiMsgWidget) { return cancel(); });
        g.grid->SetTooltip(g.tooltip);
    }

    const struct {
        const char* name;
        std::function<bool()> click;
        const char* tooltip;
        // Entries with three values leave this empty, and those buttons get no right-click
        // handler.
        std::function<bool()> rightClick = nullptr;
    } buttons[] = {
        {"cam btns hide btn", [this] { return ToggleCameraButtons(); }, "Toggle Camera Mode Buttons"},
        {"radarBtn Down", [this] { return ToggleRadar(); }, "Hide Radar"},
        {"radarBtn Up", [this] { return ToggleRadar(); }, "Show Radar"},
        {"scroll Structure grid right", [this] { return ScrollStructures(true); }, "Select next structure"},
        {"scroll Structure grid left", [this] { return ScrollStructures(false); }, "Select previous structure"},
        {"scroll equip grid right", [this] { return ScrollEquipment(true); }, "Select next equipment"},
        {"scroll equip grid left", [this] { return ScrollEquipment(false); }, "Select previous equipment"},
        {"scroll employee grid right", [this] { return ScrollEmployees(true); }, "Select next employee"},
        {"scroll employee grid left", [this] { return ScrollEmployees(false); }, "Select previous employee"},
        {"structure hide", [this] { ShowStructureBar(false); return true; }, "Close structure panel"},
        {"equipment hide", [this] { return ShowEquipmentBar(false); }, "Close equipment panel"},
        {"employee hide", [this] { return ShowEmployeeBar(false); }, "Close employee bar"},
        {"item hide", [this] { ShowItemBar(false); return true; }, "Close item bar"},
        {"game button", [this] { return OpenHudWindow("game menu"); }, "Game menu"},
        {"business report", [this] { return OpenHudWindow("business report window"); }, "Business report"},
        {"project plan", [this] { return OpenHudWindow("project plan window"); }, "Project plan"},
        {"employee btn", [this] { ShowEmployeeBar(true); return true; }, "Hire New Employees"},
        {"equipment btn", [this] { ShowEquipmentBar(true); return true; }, "Lease New Equipment"},
        {"NextEmployee", [this] { return OnNextEmployee(); },
         "(Lt-Click): Find Next Employee\n(Rt-Click): Find Previous Employee", [this] { return OnPreviousEmployee(); }},
        {"NextIdleEmployee", [this] { return OnNextIdleEmployee(); },
         "(Lt-Click): Find Next Idle Employee\n(Rt-Click): Find Previous Idle Employee",
         [this] { return OnPreviousIdleEmployee(); }},
        {"NextEngineer", [this] { return OnNextForeman(); },
         "(Lt-Click): Find Next Foreman\n(Rt-Click): Find Previous Foreman", [this] { return OnPreviousForeman(); }},
        {"CameraMode", [this] { return ToggleCameraMode(); }, "Toggle normal camera and follow camera"},
        // Their actions come with the info windows.
        {"equipment info btn", nullptr, "Show equipment information"},
        {"structure info btn", nullptr, "Show structure information"},
        {"employee info btn", nullptr, "Show employee information"},
        {"item info btn", nullptr, "Show item information"},
    };
    // Buttons absent from the layout are skipped. A button with no click action gets only its
    // tooltip.
    for (const auto& b : buttons) {
        guiButton* button = Bind<guiButton>(this, b.name);
        if (!button) continue;
        if (b.click) {
            auto click = b.click;
            button->SetOnClick([click](bool) { return click(); });
        }
        if (auto right = b.rightClick) button->AddHandler(GUIMSG_RIGHT_PRESSED, [right](guiMsgWidget) { return right(); });
        button->SetTooltip(b.tooltip);
    }

    LoadStructurePreviews("data/structures.xml");

    // The camera is replaced on every call and starts at the 1024-wide setup. PlaceRadarCamera may
    // move it once the terrain width is known.
    m_RadarCamera = std::make_unique<zuCamera>();
    m_RadarCamera->Reset();
    m_RadarCamera->SetMode(zuCamera::MODE_LOOKAT);
    m_RadarCamera->StopFollowingAfter(0.0f);
    m_RadarCamera->SetPosition(D3DXVECTOR3(521.4f, 1260.0f, 481.7f));
    m_RadarCamera->SetFieldOfView(0.785398f);
    m_RadarCamera->SetClipPlanes(1200.0f, 1270.0f);
    m_RadarCamera->SetAspect(1.0f);

    if (guiGroup* images = Bind<guiGroup>(this, "radar img group"))
        images->AddHandler(11, [this](guiMsgWidget) {
            GUIManager* gui = GUIManager::GetInstance();
            return OnRadarClick(gui ? gui->GetMousePosition() : guiPoint());
        });
    m_RadarImage = Bind<guiImage>(this, "radar img");
    // The rectangle overlay is created only when the radar image exists, and it is added as that
    // image's child.
    if (m_RadarImage) {
        guiImageParams rectangle;
        rectangle.filename = "UI/qor_hud/radar_rectangle.tga";
        rectangle.alpha = true;
        m_RadarRectangle = new guiImage(rectangle);
        m_RadarImage->AddChild(m_RadarRectangle, nullptr);
    }

    if (guiButton* clock = Bind<guiButton>(this, "ClockBtn")) {
        clock->SetOnClick([this](bool) { return OnClockClicked(); });
        clock->SetTooltip("Change time multiplier");
    }

    LoadEquipmentCatalogue();
    LoadEmployeeCatalogue();
    LoadItemCatalogue();

    // The bars are made visible first so their slide out can be seen.
    for (guiGroup* bar : {m_StructureBar, m_EquipmentBar, m_EmployeeBar, m_ItemBar})
        if (bar) bar->SetVisible(true);
    // Every bar counts as in, so each of these starts its slide out.
    ShowEquipmentBar(false);
    ShowEmployeeBar(false);
    ShowStructureBar(false);
    ShowItemBar(false);
}

bool GameHudWindow::ToggleRadar() {
    guiGroup* radar = Bind<guiGroup>(this, "radar group");
    if (!radar) return false;
    // Returns the new visibility. It returns false both when the radar is hidden and when the
    // group is missing.
    radar->SetVisible(!radar->IsVisible());
    return radar->IsVisible();
}

bool GameHudWindow::OpenHudWindow(const char* name) {
    // In game modes 1 and 4 no window opens and false is returned.
    if (m_GameMode == 1 || m_GameMode == 4) return false;
    GUIManager* gui = GUIManager::GetInstance();
    guiWindow* window = gui ? gui->FindWindow(name) : nullptr;
    if (!window) return false;
    Game* game = Game::GetInstance();
    // An inactive game is woken before the pause is set. The pause is lifted right after DoModal
    // returns.
    if (game->IsInactive()) game->SetInactive(false);
    game->SetAppPauseState(true);
    gui->DoModal(window, true);
    game->SetAppPauseState(false);
    return true;
}

bool GameHudWindow::SlideBar(guiGroup* bar, bool& shown, const char* name, bool show, bool clearFocus) {
    // Asking to show a bar that is already shown takes the second branch and slides it out, so a
    // show button works as a toggle. Asking to hide a bar that is already hidden does nothing. The
    // result is always true.
    if (show && !shown) {
        Slide(bar, name, 0.0f, kBarOut, 0.0f, kBarIn);
        shown = true;
    } else if (shown) {
        Slide(bar, name, 0.0f, kBarIn, 0.0f, kBarOut);
        shown = false;
        // Only the structure and item bars pass true here, and closing them also drops the
        // window's focused child.
        if (clearFocus) SetFocusedChild(nullptr);
    }
    return true;
}

bool GameHudWindow::ShowEmployeeBar(bool show) {
    if (!m_EmployeeBar) return false;
    // Showing one bar closes the other three first, so at most one bar slides in. Those calls pass
    // false, so they do not recurse any further.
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
    // Without a camera group the state is left unchanged and returned as it is.
    if (!m_CameraGroup) return m_CameraButtonsShown;
    // The group slides between y −0.175 and 0.085, as fractions of its parent. The state flips
    // after the slide starts, and the new state is returned.
    if (!m_CameraButtonsShown) Slide(m_CameraGroup, "camera group", 1.0f, -0.175f, 1.0f, 0.085f);
    else Slide(m_CameraGroup, "camera group", 1.0f, 0.085f, 1.0f, -0.175f);
    m_CameraButtonsShown = !m_CameraButtonsShown;
    return m_CameraButtonsShown;
}

bool GameHudWindow::SetWasteMeter(unsigned int index, float fraction) {
    // The index counts only the meters that were found. An index out of range returns false and
    // changes nothing.
    if (index >= m_WasteMeters.size()) return false;
    fraction = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    // The fill is clamped to 0–1 and scaled to at most 0.48 of the parent, and the top moves so
    // the bottom edge stays at 0.54. For example, 0.5 gives height 0.24 with the top at 0.30, and
    // 1.0 gives height 0.48 with the top at 0.06.
    const float height = fraction * 0.48f;
    m_WasteMeters[index]->SetPosition(guiVector(0.4f, 0.54f - height, COORD_FRACTION));
    m_WasteMeters[index]->SetSize(guiVector(0.15f, height, COORD_FRACTION));
    return true;
}

void GameHudWindow::ResetWasteMeters() {
    // Each meter is set full.
    for (unsigned i = 0; i < m_WasteMeters.size(); ++i) SetWasteMeter(i, 1.0f);
}

void GameHudWindow::ResizeGrids() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);
    // Cells are sized for an 800 × 600 viewport and scaled by the real size. At 1600 × 1200,
    // columns become 128 wide and rows 118 high. The results are cut to whole pixels.
    const float sx = float(width) / 800.0f, sy = float(height) / 600.0f;
    for (guiGrid* grid : {m_StructureGrid, m_ItemGrid, m_EquipmentGrid, m_EmployeeGrid}) {
        if (!grid) continue;
        for (int c = 0; c < grid->GetColumnCount(); ++c) grid->SetColumnWidth(c, int(sx * 64.0f));
        for (int r = 0; r < grid->GetRowCount(); ++r) grid->SetRowHeight(r, int(sy * 59.0f));
    }
    // The employee panel's task grid is resized by the panel itself, and only if that panel
    // exists.
    if (m_EmployeePanel) m_EmployeePanel->ResizeTaskGrid();
}
