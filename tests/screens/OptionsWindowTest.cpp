// The options window: volumes and their slider mapping, the resolution list,
// the sound switches and what cancel puts back, the preferences, and
// rebinding a HUD action from the controls page.
#include "screens/OptionsWindow.h"

#include "../common/SingletonSlot.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "gui/layout/ListBox.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DropDown.h"
#include "gui/widgets/OptionGroup.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextBox.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A device whose controls the test sets; a control changed since the last
// poll is what a capture reports.
class FakeDevice : public zuDevice {
public:
    FakeDevice(std::string name, std::vector<std::string> names) : names(std::move(names)) {
        m_Name = std::move(name);
        now.assign(this->names.size(), 0);
        before = now;
    }
    void Poll() override {}
    bool GetControlValue(int c, int& v, bool previous) override {
        if (c < 0 || c >= GetControlCount()) return false;
        v = previous ? before[size_t(c)] : now[size_t(c)];
        return true;
    }
    bool GetControlValueByName(const std::string& n, int& v, bool p) override { return GetControlValue(FindControl(n), v, p); }
    int GetControlKind(int) override { return CONTROL_BUTTON; }
    int GetControlKindByName(const std::string&) override { return CONTROL_BUTTON; }
    int GetControlCount() override { return int(names.size()); }
    bool GetControlName(int c, std::string& n) override {
        if (c < 0 || c >= GetControlCount()) return false;
        n = names[size_t(c)];
        return true;
    }
    int FindControlByCode(int) override { return -1; }
    int FindControl(const std::string& n) override {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == n) return int(i);
        return -1;
    }
    int GetButtonControl(int) override { return -1; }
    void Change(int control, int value) { now[size_t(control)] = value; }
    void Settle() { before = now; }

    std::vector<std::string> names;
    std::vector<int> now, before;
};

// The game makes its input manager only when it starts, so the tests have
// none to give back.
class TestInputMgr : public zuInputMgr {
public:
    FakeDevice* Add(FakeDevice* device) {
        m_Devices.push_back(device);
        return device;
    }
};

// Adapter modes: (width, height, format).
D3DDISPLAYMODE Mode(UINT w, UINT h, D3DFORMAT format, UINT refresh = 60) { return D3DDISPLAYMODE{w, h, refresh, format}; }

// A graphics manager on the null device with a 1024 x 768 desktop at 32
// bits, a GUI manager, an input manager with a mouse and a keyboard, and the
// options window from the game's layouts.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        d3d9::Config().desktop = Mode(1024, 768, D3DFMT_X8R8G8B8);
        d3d9::Config().modes = {Mode(640, 480, D3DFMT_X8R8G8B8),   Mode(640, 480, D3DFMT_X8R8G8B8, 75),
                                Mode(800, 600, D3DFMT_R5G6B5),     Mode(1280, 1024, D3DFMT_X8R8G8B8),
                                Mode(1152, 864, D3DFMT_X8R8G8B8),  Mode(1024, 768, D3DFMT_X8R8G8B8),
                                Mode(1600, 1200, D3DFMT_R5G6B5),    Mode(640, 480, D3DFMT_A8R8G8B8)};
        graphics = std::make_unique<zuGraphicsManager>();
        zuGraphicsSettings settings;
        settings.FSDisplayWidth = settings.FS3DDisplayWidth = 800;
        settings.FSDisplayHeight = settings.FS3DDisplayHeight = 600;
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, &settings, false));
        gui = std::make_unique<GUIManager>();
        ASSERT_EQ(zuInputMgr::GetInstance(), nullptr);
        input = std::make_unique<TestInputMgr>();
        mouse = input->Add(new FakeDevice("Mouse", {"X-axis", "Y-axis", "Wheel", "Button 0"}));
        keys = input->Add(new FakeDevice("Keyboard", {"Escape", "R", "H"}));
        game->BuildDisplayModeList();
        sound = SoundWizard::GetInstance();
        ASSERT_NE(sound, nullptr);
        game->SetSoundVolume(0);
        game->SetMusicVolume(0);
        sound->SetEffectsMuted(false);
        sound->SetMusicMuted(false);
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        window = new OptionsWindow("ui/qor_options.zub");
        gui->AddWindow(window);
        gui->CloseWindow(window, 1);
    }
    void TearDown() override {
        gui.reset();
        input.reset();
        graphics.reset();
        d3d9::ResetConfig();
        game->SetGameType(GAMETYPE_MENUS);
        game->SetShowHints(true);
        sound->SetEffectsMuted(false);
        sound->SetMusicMuted(false);
    }
    // The window shown as the game shows it, without waiting.
    void Open() {
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        gui->SetModalCallback([] { return true; });
        gui->DoModal(window, false);
    }
    std::vector<std::string> Resolutions() {
        std::vector<std::string> texts;
        guiListBox* list = window->GetResolutionDropDown()->GetListBox();
        for (const char* t : {"640x480", "800x600", "1024x768", "1152x864", "1280x1024", "1600x1200", "640x480x32",
                              "800x600x16", "1024x768x32", "1152x864x32", "1280x1024x32", "1600x1200x16",
                              "800x600x32", "640x480x16"})
            if (list->SelectByText(t)) texts.push_back(t);
        EXPECT_EQ(list->GetItemCount(), int(texts.size()));
        return texts;
    }
    void Click(guiButton* button) {
        gui::MouseData data;
        button->OnMouseDown(0, data);
        button->OnMouseUp(0, data);
    }
    std::string Cell(int row, int column) {
        guiTextBox* box = guiCast<guiTextBox>(window->GetControlsGrid()->GetCell(row, column));
        return box ? box->GetText() : "<none>";
    }

    SingletonSlotGuard<zuGraphicsManager> graphicsSlot;
    SingletonSlotGuard<GUIManager> guiSlot;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    std::unique_ptr<TestInputMgr> input;
    FakeDevice* mouse = nullptr;
    FakeDevice* keys = nullptr;
    SoundWizard* sound = nullptr;
    Game* game = Game::GetInstance();
    OptionsWindow* window = nullptr;
};

TEST_F(Options, EveryChildIsBoundAndTheWindowOpensOnTheVideoPage) {
    for (guiGlyph* child : std::initializer_list<guiGlyph*>{
             window->GetOkButton(), window->GetCancelButton(), window->GetTabs(), window->GetResolutionDropDown(),
             window->GetFullscreenBox(), window->GetVisualEffectsDropDown(), window->GetPixelShaderDropDown(),
             window->GetVertexShaderDropDown(), window->GetEffectsSlider(), window->GetMusicSlider(),
             window->GetEffectsBox(), window->GetMusicBox(), window->GetTooltipsBox(), window->GetHintsBox(),
             window->GetControlsGrid()})
        EXPECT_NE(child, nullptr);
    EXPECT_EQ(window->GetOkButton()->GetTooltip(), "Save settings");
    EXPECT_EQ(window->GetCancelButton()->GetTooltip(), "Return without saving");
    window->GetTabs()->Select("controls tab", true);
    EXPECT_TRUE(window->GetPage(OptionsWindow::PAGE_CONTROLS)->IsVisible());
    EXPECT_FALSE(window->GetPage(OptionsWindow::PAGE_VIDEO)->IsVisible());
    Open();
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(window->GetPage(page)->IsVisible(), page == OptionsWindow::PAGE_VIDEO) << page;
    EXPECT_FALSE(window->GetVisualEffectsDropDown()->IsVisible());
    EXPECT_FALSE(window->GetPixelShaderDropDown()->IsVisible());
}

TEST_F(Options, SlidersMapToVolumesAndAStoredVolumeSettlesOnTheSlidersSteps) {
    const struct {
        float value;
        int effects, music;
    } cases[] = {{0.0f, -4000, -2000}, {1.0f, 0, 0}, {0.5f, -2000, -1000}, {-0.25f, -4000, -2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        window->OnEffectsVolume(c.value);
        window->OnMusicVolume(c.value);
        EXPECT_EQ(game->GetSoundVolume(), c.effects);
        EXPECT_EQ(game->GetMusicVolume(), c.music);
    }
    // -3749 is shown at 251/4000 and written back one step lower, where it stays.
    game->SetSoundVolume(-3749);
    Open();
    EXPECT_EQ(game->GetSoundVolume(), -3750);
    gui->CloseWindow(window, 1);
    Open();
    EXPECT_EQ(game->GetSoundVolume(), -3750);
    // Below the slider's range: its start.
    game->SetMusicVolume(-2600);
    window->LoadMusicVolume();
    EXPECT_EQ(game->GetMusicVolume(), -2000);
}

TEST_F(Options, TheResolutionListHoldsTheOfferedModesThatFit) {
    Open();
    ASSERT_FALSE(window->GetFullscreenBox()->IsChecked());
    // 640 x 480 at 32 bits twice: in two pixel formats.
    ASSERT_EQ(graphics->GetDisplayModeList().size(), 7u);
    // Windowed: the desktop's depth, no larger than the desktop, each once.
    EXPECT_EQ(Resolutions(), (std::vector<std::string>{"640x480", "1024x768"}));
    // Full screen: every offered mode of the adapter, with its depth.
    window->GetFullscreenBox()->SetChecked(true, false);
    window->OnFullscreenClicked(true);
    EXPECT_TRUE(window->IsDisplayModeChanged());
    EXPECT_EQ(Resolutions(),
              (std::vector<std::string>{"640x480x32", "800x600x16", "1024x768x32", "1280x1024x32", "1600x1200x16"}));
}

// The drop-downs keep the places their layout gives their parts: the field
// shows the chosen resolution beside the arrow, and the list opens below.
TEST_F(Options, TheResolutionFieldShowsTheChosenModeBesideItsArrow) {
    Open();
    for (guiDropDown* drop : {window->GetResolutionDropDown(), window->GetVisualEffectsDropDown(),
                              window->GetPixelShaderDropDown(), window->GetVertexShaderDropDown()}) {
        SCOPED_TRACE(drop->GetName());
        const int width = drop->ToAbsolute(drop->GetSize()).x;
        guiButton* arrow = drop->GetDownButton();
        guiTextBox* field = drop->GetTextBox();
        guiWidget* list = drop->GetDecoratedList();
        ASSERT_TRUE(arrow && field && list);
        const guiPoint arrowSize = arrow->ToAbsolute(arrow->GetSize());
        EXPECT_GE(arrowSize.x, 12);
        EXPECT_GE(arrowSize.y, 12);
        EXPECT_EQ(arrow->ToAbsolute(arrow->GetPosition()).x + arrowSize.x, width);
        EXPECT_EQ(field->ToAbsolute(field->GetSize()).x, width - arrowSize.x);
        EXPECT_GE(field->ToAbsolute(field->GetSize()).y, 16);
        EXPECT_GE(list->ToAbsolute(list->GetPosition()).y, field->ToAbsolute(field->GetSize()).y);
    }
    // The mode chosen (this adapter lists no 800 x 600 in the desktop's
    // depth: the first one listed).
    guiDropDown* resolution = window->GetResolutionDropDown();
    EXPECT_EQ(resolution->GetTextBox()->GetText(), "640x480");
    EXPECT_EQ(resolution->GetSelectedText(), "640x480");
}

TEST_F(Options, OkAppliesThePreferencesAndLeavesTheDeviceAloneWithoutADisplayChange) {
    Open();
    const D3DPRESENT_PARAMETERS before = graphics->GetPresentParameters();
    window->GetTooltipsBox()->SetChecked(false, false);
    window->GetHintsBox()->SetChecked(false, false);
    Click(window->GetOkButton());
    EXPECT_FALSE(gui->GetShowTooltips());
    EXPECT_FALSE(game->GetShowHints());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(graphics->GetPresentParameters().BackBufferWidth, before.BackBufferWidth);
    EXPECT_EQ(graphics->GetPresentParameters().Windowed, before.Windowed);
    gui->SetShowTooltips(true);

    // A display change is applied with the mode chosen.
    Open();
    ASSERT_TRUE(window->GetResolutionDropDown()->GetListBox()->SelectByText("640x480"));
    window->OnResolutionChanged(guiMsgWidget(GUIMSG_VALUE_CHANGED, nullptr, "", zu::any()));
    Click(window->GetOkButton());
    EXPECT_FALSE(window->IsDisplayModeChanged());
    EXPECT_EQ(graphics->GetPresentParameters().BackBufferWidth, 640u);
}

TEST_F(Options, TheSoundSwitchesAndWhatCancelPutsBack) {
    LogCapture log;
    // Music on with its box unticked: opening ticks it and restarts the groove.
    window->GetMusicBox()->SetChecked(false, false);
    Open();
    EXPECT_TRUE(window->GetMusicBox()->IsChecked());
    EXPECT_NE(log.Text().find("Loading 'Resources/Sounds/Music/theme/theme.xml' groove sequence."), std::string::npos);

    // Muting, moving the sliders, then cancel: all as before, the groove again.
    window->OnEffectsVolume(0.25f);
    window->OnMusicVolume(0.25f);
    window->GetMusicBox()->SetChecked(false, true);
    EXPECT_TRUE(sound->IsMusicMuted());
    window->GetEffectsBox()->SetChecked(false, true);
    EXPECT_TRUE(sound->IsEffectsMuted());
    const size_t loadsBefore = log.Text().size();
    Click(window->GetCancelButton());
    EXPECT_FALSE(sound->IsMusicMuted());
    EXPECT_FALSE(sound->IsEffectsMuted());
    EXPECT_TRUE(window->GetMusicBox()->IsChecked());
    EXPECT_EQ(game->GetSoundVolume(), 0);
    EXPECT_EQ(game->GetMusicVolume(), 0);
    EXPECT_NE(log.Text().find("groove sequence.", loadsBefore), std::string::npos);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(Options, TheControlsGridRebindsAnActionToTheNextKey) {
    ASSERT_TRUE(input->AddBinding(18, 1, 2, 0, 0));  // Toggle Radar on "H"
    Open();
    EXPECT_EQ(Cell(0, 0), "LEVELS");
    EXPECT_EQ(Cell(2, 0), "Toggle Radar");
    EXPECT_EQ(Cell(2, 1), "H");
    EXPECT_EQ(Cell(1, 1), "");
    guiGrid* grid = window->GetControlsGrid();
    // Labels and the header start no listening.
    for (auto [row, column] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{0, 0}}) {
        grid->SelectCell(row, column, true);
        EXPECT_FALSE(window->IsListening()) << row << "," << column;
    }
    grid->SelectCell(2, 1, true);
    ASSERT_TRUE(window->IsListening());
    EXPECT_EQ(window->GetRebindAction(), 18);
    // Nothing changed: still listening. The mouse's control 3 is ignored.
    window->EndUpdate(window);
    mouse->Change(3, 1);
    window->EndUpdate(window);
    EXPECT_TRUE(window->IsListening());
    mouse->Settle();
    keys->Change(1, 1);  // "R"
    window->EndUpdate(window);
    EXPECT_FALSE(window->IsListening());
    EXPECT_EQ(input->GetBindingCount(18, 0), 1);
    EXPECT_EQ(input->GetBindingName(18, 0, 0), "R");
    EXPECT_EQ(Cell(2, 1), "R");
    keys->Settle();

    // A mouse movement gives the rebinding up.
    grid->SelectCell(1, 1, true);
    ASSERT_TRUE(window->IsListening());
    mouse->Change(0, 5);
    window->EndUpdate(window);
    EXPECT_FALSE(window->IsListening());
    EXPECT_EQ(input->GetBindingCount(16, 0), 0);
    mouse->Settle();

    // Cancel ends the listening, so the next key after the window closed
    // binds nothing.
    grid->SelectCell(3, 1, true);
    ASSERT_TRUE(window->IsListening());
    Click(window->GetCancelButton());
    EXPECT_FALSE(window->IsListening());
    keys->Change(0, 1);
    window->EndUpdate(window);
    EXPECT_EQ(input->GetBindingCount(14, 0), 0);
}

}  // namespace
