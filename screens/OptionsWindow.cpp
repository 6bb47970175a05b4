/*
 * Runs the options dialog: four pages read from their own layouts into one content group and
 * switched by the tab option group. Activate fills every widget from the current settings each
 * time it runs and records the mute states and volumes. Volume and mute changes take effect at
 * once; OnCancel puts the recorded values back, while OnSave applies a changed display mode,
 * writes the effects, shader and preference choices and closes. Picking a binding cell sets a
 * listening flag that EndUpdate serves with the next captured input.
 */
#include "screens/OptionsWindow.h"

#include "framework/Log.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/Layout.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DropDown.h"
#include "gui/widgets/OptionGroup.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextBox.h"
#include "screens/GameWindows.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Rows 1 to 4 of the controls grid, in this order; the number beside each label is the action id
// given to the input manager.
const RebindableAction kRebindableActions[4] = {
    {"Toggle HUD", 16},
    {"Toggle Radar", 18},
    {"Toggle Camera Modes", 14},
    {"Reset Camera Position", 19},
};

namespace {

// Indexed by the page constants, with kTabNames in the same order, so tab i shows page i.
const char* const kPageFiles[4] = {"ui/qor_options_video.zub", "ui/qor_options_audio.zub",
                                   "ui/qor_options_prefs.zub", "ui/qor_options_controls.zub"};
const char* const kTabNames[4] = {"video tab", "audio tab", "preferences tab", "controls tab"};
const char* const kMenuTheme = "Resources/Sounds/Music/theme/theme.xml";

template <class T>
bool FindIn(guiGlyph* root, const char* name, T** out) {
    *out = root ? guiCast<T>(root->FindChild(name)) : nullptr;
    return *out != nullptr;
}

// The level a drop-down text names, or -1 for any other text.
int LevelOf(const std::string& text, const char* const (&names)[4], int count) {
    // Only the first count names are searched. Example: "1.4" among the pixel shader names gives
    // 2.
    for (int i = 0; i < count; ++i)
        if (text == names[i]) return i;
    return -1;
}

// Example: 1024x768x32 with the depth, 1024x768 without.
std::string ModeText(const DisplayMode& mode, bool withDepth) {
    char text[48];
    if (withDepth) std::snprintf(text, sizeof text, "%dx%dx%d", mode.width, mode.height, mode.depth);
    else std::snprintf(text, sizeof text, "%dx%d", mode.width, mode.height);
    return text;
}

}  // namespace

OptionsWindow::OptionsWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    if (FindChild("ok button", &m_OkButton)) {
        m_OkButton->SetOnClick([this](bool down) { return OnSave(down); });
        m_OkButton->SetTooltip("Save settings");
    }
    if (FindChild("cancel button", &m_CancelButton)) {
        m_CancelButton->SetOnClick([this](bool down) { return OnCancel(down); });
        m_CancelButton->SetTooltip("Return without saving");
    }
    if (FindChild("tab optiongroup", &m_Tabs))
        m_Tabs->AddHandler(GUIMSG_VALUE_CHANGED, [this](const guiMsgWidget& m) { return OnTabChanged(m); });
    FindChild("content group", &m_ContentGroup);

    for (int i = 0; i < 4; ++i) {
        m_Pages[i] = LoadGlyphFromLayout(kPageFiles[i]);
        // A page whose layout cannot be read stays null, and ShowPage and FindIn skip it.
        if (!m_Pages[i]) continue;
        // Without a group to hold it a page is shown nowhere.
        if (m_ContentGroup) m_ContentGroup->AddChild(m_Pages[i], this);
        else {
            m_Pages[i]->AddRef();
            m_Pages[i]->Release();
            m_Pages[i] = nullptr;
        }
    }
    guiGlyph* video = m_Pages[PAGE_VIDEO];
    if (FindIn(video, "resolution dropdown", &m_Resolution))
        m_Resolution->AddHandler(GUIMSG_VALUE_CHANGED, [this](const guiMsgWidget& m) { return OnResolutionChanged(m); });
    if (FindIn(video, "fullscreen checkbox", &m_Fullscreen)) {
        m_Fullscreen->SetOnClick([this](bool down) { return OnFullscreenClicked(down); });
        m_Fullscreen->SetTooltip("Set Fullscreen");
    }
    FindIn(video, "visual effects dropdown", &m_VisualEffects);
    FindIn(video, "visual effects label", &m_VisualEffectsLabel);
    FindIn(video, "pixel shader dropdown", &m_PixelShader);
    FindIn(video, "pixel shader label", &m_PixelShaderLabel);
    FindIn(video, "vertex shader dropdown", &m_VertexShader);
    FindIn(video, "vertex shader label", &m_VertexShaderLabel);

    guiGlyph* audio = m_Pages[PAGE_AUDIO];
    if (FindIn(audio, "effects volume slider", &m_EffectsSlider))
        m_EffectsSlider->SetChangeCallback([this](float v) { return OnEffectsVolume(v); });
    if (FindIn(audio, "music volume slider", &m_MusicSlider))
        m_MusicSlider->SetChangeCallback([this](float v) { return OnMusicVolume(v); });
    if (FindIn(audio, "effects checkbox", &m_EffectsBox)) {
        m_EffectsBox->AddHandler(GUIMSG_VALUE_CHANGED, [this](const guiMsgWidget& m) { return OnEffectsCheckbox(m); });
        m_EffectsBox->SetTooltip("Set SoundFX");
    }
    if (FindIn(audio, "music checkbox", &m_MusicBox)) {
        m_MusicBox->AddHandler(GUIMSG_VALUE_CHANGED, [this](const guiMsgWidget& m) { return OnMusicCheckbox(m); });
        m_MusicBox->SetTooltip("Set Music");
    }

    FindIn(m_Pages[PAGE_PREFERENCES], "tooltips", &m_Tooltips);
    FindIn(m_Pages[PAGE_PREFERENCES], "hints", &m_Hints);
    if (FindIn(m_Pages[PAGE_CONTROLS], "controls grid", &m_ControlsGrid))
        m_ControlsGrid->AddHandler(GUIMSG_SELECTION_CHANGED,
                                   [this](const guiMsgWidget& m) { return OnControlsGridSelect(m); });

    if (m_Tabs) m_Tabs->Select("video tab", true);
    ShowPage(PAGE_VIDEO);
}

void OptionsWindow::ShowPage(int index) {
    // An index outside 0..3 hides every page.
    for (int i = 0; i < 4; ++i)
        if (m_Pages[i]) m_Pages[i]->SetVisible(i == index);
}

void OptionsWindow::Activate() {
    zuLogScope scope("OptionsWindow::Activate");
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    SoundWizard* sound = SoundWizard::GetInstance();
    // The fullscreen box is set before ShowCurrentResolution, which lists modes by its state.
    if (m_Fullscreen && graphics) m_Fullscreen->SetChecked(graphics->IsFullScreen(), true);
    // The mute states at opening are what OnCancel restores.
    m_SavedEffectsMuted = sound && sound->IsEffectsMuted();
    m_SavedMusicMuted = sound && sound->IsMusicMuted();
    if (m_EffectsBox) m_EffectsBox->SetChecked(!m_SavedEffectsMuted, true);
    if (m_MusicBox) m_MusicBox->SetChecked(!m_SavedMusicMuted, true);
    ShowCurrentResolution();
    HideVisualEffects();
    LoadEffectsVolume();
    LoadMusicVolume();
    LoadPreferences();
    FillControlsGrid();
    HideShaderControls(true);
    if (m_Tabs) m_Tabs->Select("video tab", true);
    // Called directly with a made-up message so the video page shows whether or not selecting the
    // tab raised one.
    OnTabChanged(guiMsgWidget(GUIMSG_VALUE_CHANGED, m_Tabs, "tab optiongroup", zu::any()));
}

bool OptionsWindow::OnTabChanged(const guiMsgWidget&) {
    if (!m_Tabs) return true;
    const std::string selection = m_Tabs->GetSelection();
    for (int i = 0; i < 4; ++i)
        if (selection == kTabNames[i]) ShowPage(i);
    return true;
}

void OptionsWindow::FillResolutions() {
    if (!m_Resolution) return;
    m_Resolution->Clear(true);
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    Game* game = Game::GetInstance();
    if (!graphics || !game) return;
    // Full screen lists every offered mode with its depth; windowed lists only modes at the
    // current screen depth that fit the desktop, without the depth. Example: on a 1280x1024
    // desktop at 32 bits, 1024x768x32 shows as 1024x768, while 1600x1200 and 800x600x16 are left
    // out.
    const bool fullScreen = m_Fullscreen && m_Fullscreen->IsChecked();
    const std::vector<DisplayMode>& offered = game->GetDisplayModeList();
    std::vector<DisplayMode> listed;
    for (const D3DDISPLAYMODE& device : graphics->GetDisplayModeList()) {
        const DisplayMode mode = Game::GetDisplayMode(device);
        // Only device modes the game also offers are listed, each once even when the device
        // reports it more than once.
        if (std::find(offered.begin(), offered.end(), mode) == offered.end()) continue;
        if (std::find(listed.begin(), listed.end(), mode) != listed.end()) continue;
        listed.push_back(mode);
        if (fullScreen) {
            // The item's value is a pointer to the device's mode, which ApplyDisplayMode reads
            // back.
            m_Resolution->AddItem(ModeText(mode, true), zu::any(&device));
        } else if (mode.depth == graphics->GetScreenDepth() && mode.width <= graphics->GetDesktopWidth() &&
                   mode.height <= graphics->GetDesktopHeight()) {
            m_Resolution->AddItem(ModeText(mode, false), zu::any(&device));
        }
    }
}

void OptionsWindow::ShowCurrentResolution() {
    FillResolutions();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!m_Resolution || !graphics) return;
    const DisplayMode current(graphics->GetScreenWidth(), graphics->GetScreenHeight(), graphics->GetScreenDepth());
    // The text is built with the same depth rule as the list, so it matches an item's text.
    m_Resolution->SelectByText(ModeText(current, m_Fullscreen && m_Fullscreen->IsChecked()));
}

bool OptionsWindow::OnResolutionChanged(const guiMsgWidget&) {
    // Only noted here; the new mode takes effect on save.
    m_DisplayModeChanged = true;
    return true;
}

bool OptionsWindow::OnFullscreenClicked(bool) {
    m_DisplayModeChanged = true;
    FillResolutions();
    ShowCurrentResolution();
    return true;
}

void OptionsWindow::ApplyDisplayMode() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!m_Resolution || !graphics) return;
    const D3DDISPLAYMODE* mode = nullptr;
    // A selection whose value is not a mode pointer, or holds no value, changes nothing.
    try {
        mode = zu::any_cast<const D3DDISPLAYMODE*>(m_Resolution->GetSelectedValue());
    } catch (const zu::bad_any_cast&) {
        mode = nullptr;
    }
    if (!mode) return;
    Game* game = Game::GetInstance();
    graphics->ChangeDisplayMode(game ? game->GetHWnd() : nullptr, *mode, m_Fullscreen && m_Fullscreen->IsChecked());
    if (GUIManager* gui = GUIManager::GetInstance()) {
        // After the switch the GUI is reset and the cursor kept inside the new screen.
        gui->Reset();
        gui->ClampCursor();
    }
}

void OptionsWindow::HideVisualEffects() {
    if (m_VisualEffects) m_VisualEffects->SetVisible(false);
    if (m_VisualEffectsLabel) m_VisualEffectsLabel->SetVisible(false);
}

void OptionsWindow::HideShaderControls(bool hide) {
    guiGlyph* shaders[4] = {m_PixelShader, m_PixelShaderLabel, m_VertexShader, m_VertexShaderLabel};
    for (guiGlyph* glyph : shaders)
        if (glyph) glyph->SetVisible(!hide);
}

void OptionsWindow::LoadEffectsVolume() {
    if (Game* game = Game::GetInstance()) m_SavedEffectsVolume = game->GetSoundVolume();
    // Stored volumes run from -4000 to 0 and the slider from 0 to 1. Example: -1000 gives
    // 3000/4000 = 0.75. Going through OnEffectsVolume sets both the slider and the game.
    OnEffectsVolume(float(m_SavedEffectsVolume + 4000) / 4000.0f);
}

void OptionsWindow::LoadMusicVolume() {
    if (Game* game = Game::GetInstance()) m_SavedMusicVolume = game->GetMusicVolume();
    // Music runs from -2000 to 0: -500 gives 1500/2000 = 0.75.
    OnMusicVolume(float(m_SavedMusicVolume + 2000) / 2000.0f);
}

bool OptionsWindow::OnEffectsVolume(float value) {
    // Only the low end is clamped here.
    if (value < 0.0f) value = 0.0f;
    if (m_EffectsSlider) m_EffectsSlider->SetValue(value, true);
    const float scaled = value * 4000.0f;
    // The inverse of LoadEffectsVolume: 0.75 becomes 3000, then -1000.
    if (Game* game = Game::GetInstance()) game->SetSoundVolume(int(scaled) - 4000);
    return true;
}

bool OptionsWindow::OnMusicVolume(float value) {
    if (value < 0.0f) value = 0.0f;
    if (m_MusicSlider) m_MusicSlider->SetValue(value, true);
    const float scaled = value * 2000.0f;
    // 0.75 becomes 1500, then -500.
    if (Game* game = Game::GetInstance()) game->SetMusicVolume(int(scaled) - 2000);
    return true;
}

void OptionsWindow::LoadPreferences() {
    GUIManager* gui = GUIManager::GetInstance();
    if (m_Tooltips && gui) m_Tooltips->SetChecked(gui->GetShowTooltips(), true);
    if (m_Hints) m_Hints->SetChecked(Game::GetInstance()->GetShowHints(), true);
}

bool OptionsWindow::OnEffectsCheckbox(const guiMsgWidget&) {
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound || !m_EffectsBox) return true;
    // Checking the box unmutes effects and starts the music folder that fits the game type: the
    // interface folder in the menus, the game folder otherwise.
    if (m_EffectsBox->IsChecked()) {
        sound->SetEffectsMuted(false);
        const bool menus = Game::GetInstance()->GetGameType() == GAMETYPE_MENUS;
        sound->LoadMusicFolder(menus ? "Sounds\\Music\\Interface" : "Sounds\\Music\\Game");
        sound->StartMusicFolder();
    } else {
        sound->SetEffectsMuted(true);
    }
    return true;
}

void OptionsWindow::RestartGroove() {
    Game* game = Game::GetInstance();
    SoundWizard* sound = SoundWizard::GetInstance();
    // The menus play the theme; a level plays its scenario's groove sequence.
    if (game->GetGameType() == GAMETYPE_MENUS) {
        game->LoadGroove(kMenuTheme);
    } else {
        const AppWorld* world = dynamic_cast<const AppWorld*>(game->GetWorld());
        // A world without a scenario has no groove of its own.
        if (!world || !world->GetScenario()) return;
        game->LoadGroove(world->GetScenario()->GetGrooveSequence());
    }
    if (sound) sound->StartMusic();
}

bool OptionsWindow::OnMusicCheckbox(const guiMsgWidget&) {
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound || !m_MusicBox) return true;
    if (m_MusicBox->IsChecked()) {
        sound->SetMusicMuted(false);
        // Unmuting starts the groove again through RestartGroove.
        RestartGroove();
    } else {
        sound->SetMusicMuted(true);
    }
    return true;
}

bool OptionsWindow::OnSave(bool) {
    // The display mode changes only here, and only when the resolution or fullscreen box was
    // touched; the volumes are reloaded on a later update.
    if (m_DisplayModeChanged) {
        ApplyDisplayMode();
        m_DisplayModeChanged = false;
        m_RefreshVolumes = true;
    }
    Game* game = Game::GetInstance();
    // Effects searches only its first three names, so the empty fourth never matches; the shader
    // lists map to levels 0 to 3.
    static const char* const effects[4] = {"Low", "Medium", "High", ""};
    static const char* const pixel[4] = {"No pixel shaders", "1.1", "1.4", "2.0"};
    static const char* const vertex[4] = {"No vertex shaders", "1.1", "1.4", "2.0"};
    if (m_VisualEffects) {
        const int level = LevelOf(m_VisualEffects->GetSelectedText(), effects, 3);
        // A text matching none leaves the setting as it was.
        if (level >= 0) game->SetVisualEffects(level);
    }
    if (m_PixelShader) {
        const int level = LevelOf(m_PixelShader->GetSelectedText(), pixel, 4);
        if (level >= 0) game->SetPixelShaderLevel(level);
    }
    if (m_VertexShader) {
        const int level = LevelOf(m_VertexShader->GetSelectedText(), vertex, 4);
        if (level >= 0) game->SetVertexShaderLevel(level);
    }
    GUIManager* gui = GUIManager::GetInstance();
    if (gui && m_Tooltips) gui->SetShowTooltips(m_Tooltips->IsChecked());
    if (m_Hints) game->SetShowHints(m_Hints->IsChecked());
    if (gui) gui->CloseWindow(this, GUI_RESULT_OK);
    // Focus goes back to the HUD once the window closes.
    if (gui && game->GetHudWindow()) gui->SetFocus(game->GetHudWindow());
    return true;
}

bool OptionsWindow::OnCancel(bool) {
    Game* game = Game::GetInstance();
    // Volumes and mutes return to what Activate recorded, undoing the live changes the sliders and
    // boxes made.
    game->SetSoundVolume(m_SavedEffectsVolume);
    game->SetMusicVolume(m_SavedMusicVolume);
    if (SoundWizard* sound = SoundWizard::GetInstance()) {
        sound->SetEffectsMuted(m_SavedEffectsMuted);
        sound->SetMusicMuted(m_SavedMusicMuted);
    }
    // Music playing at opening but unchecked now: the box is checked again and the groove
    // restarted, as checking it by hand does.
    if (!m_SavedMusicMuted && m_MusicBox && !m_MusicBox->IsChecked()) {
        m_MusicBox->SetChecked(true, true);
        RestartGroove();
    }
    // A rebinding chosen before cancelling would otherwise complete with the
    // next input after the window has gone.
    m_Listening = false;
    if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_CANCEL);
    return true;
}

void OptionsWindow::FillControlsGrid() {
    if (!m_ControlsGrid) return;
    // params is local, so each fill starts with the larger font; the lambda switches to the
    // smaller one after its first cell, which leaves only the header in fg_dcn16.
    guiTextBoxParams params;
    params.foreColor = zuColor(1, 1, 1, 1);
    params.size = guiVector(0, 0);
    params.align = 17;
    params.scroll = false;
    params.edit = false;
    params.font = "fg_dcn16";
    auto put = [&](int row, int column, const std::string& text) {
        guiTextBox* box = static_cast<guiTextBox*>(params.CreateGlyph());
        box->SetText(text, 0);
        m_ControlsGrid->SetCell(row, column, box);
        params.font = "fg_dcn14";
    };
    put(0, 0, "LEVELS");
    zuInputMgr* input = zuInputMgr::GetInstance();
    // Column 0 holds each action's label, column 1 its current binding's name, empty without an
    // input manager.
    for (int i = 0; i < 4; ++i) {
        put(i + 1, 0, kRebindableActions[i].label);
        put(i + 1, 1, input ? input->GetBindingName(kRebindableActions[i].action, 0, 0) : std::string());
    }
}

bool OptionsWindow::OnControlsGridSelect(const guiMsgWidget&) {
    if (!m_ControlsGrid) return false;
    const guiPoint cell = m_ControlsGrid->GetSelectedCell();
    // Only the binding cells, column 1 of rows 1 to 4, start listening; any other cell returns
    // false.
    if (cell.x != 1) return false;
    if (cell.y < 1 || cell.y > 4) return false;
    // Row 1 is the first action, row 0 the header.
    m_RebindAction = kRebindableActions[cell.y - 1].action;
    m_Listening = true;
    return true;
}

void OptionsWindow::EndUpdate(guiWindow* window) {
    // Checked once per update while listening: the first captured input ends the wait, except a
    // mouse move, which gives it up, and control 3 of device 0, which is passed over.
    if (m_Listening) {
        InputCapture capture;
        zuInputMgr* input = zuInputMgr::GetInstance();
        if (input && input->CaptureInput(capture)) {
            if (capture.deviceName == "Mouse" && (capture.controlName == "X-axis" || capture.controlName == "Y-axis")) {
                // Moving the mouse gives the rebinding up.
                m_Listening = false;
            } else if (capture.deviceIndex == 0 && capture.controlIndex == 3) {
                // Ignored: this control changes without the player meaning it.
            } else {
                // The action's binding is replaced by the captured control and the grid refilled
                // to show its new name.
                input->RemoveBinding(m_RebindAction, 0, 0);
                input->AddBinding(m_RebindAction, capture.deviceIndex, capture.controlIndex, 0, 0);
                m_Listening = false;
                FillControlsGrid();
            }
        }
    }
    // The volume reload that a display mode change asks for waits until the window is dirty.
    if (IsDirty() && m_RefreshVolumes) {
        LoadEffectsVolume();
        LoadMusicVolume();
        m_RefreshVolumes = false;
    }
    guiWindow::EndUpdate(window);
}
