// The settings dialog: four pages chosen by tabs. Video sets the screen
// resolution and full screen, audio the effects and music volumes and
// switches, preferences the tooltips and hints, controls the keys of four
// HUD and camera actions. Volumes, sound switches and keys take effect at
// once; the display mode and the preferences wait for "ok button", and
// "cancel button" puts the volumes and sound switches back.
#pragma once

#include "gui/Messages.h"
#include "gui/Window.h"

#include <string>

class guiButton;
class guiCheckBox;
class guiDropDown;
class guiGrid;
class guiGroup;
class guiOptionGroup;
class guiSlider;
class guiTextBox;

// The actions the controls page rebinds, by grid row (row 0 is the header).
struct RebindableAction {
    const char* label;
    int action;
};
extern const RebindableAction kRebindableActions[4];

class OptionsWindow : public guiWindow {
public:
    // Binds the window's children, reads the four pages into "content group"
    // and opens on the video page.
    explicit OptionsWindow(const std::string& layoutFile);

    // Reloads every control from the settings each time the window is shown.
    void Activate() override;
    // Completes a rebinding with the input captured this frame, and reloads
    // the sliders after a display-mode change.
    void EndUpdate(guiWindow* window) override;

    bool OnSave(bool);
    bool OnCancel(bool);
    bool OnTabChanged(const guiMsgWidget&);
    bool OnResolutionChanged(const guiMsgWidget&);
    bool OnFullscreenClicked(bool);
    // Slider values 0..1 map to -4000..0 (effects) and -2000..0 (music).
    bool OnEffectsVolume(float value);
    bool OnMusicVolume(float value);
    bool OnEffectsCheckbox(const guiMsgWidget&);
    bool OnMusicCheckbox(const guiMsgWidget&);
    bool OnControlsGridSelect(const guiMsgWidget&);

    void ShowCurrentResolution();
    void FillResolutions();
    // Needs a selected mode; with an empty list the current mode stays.
    void ApplyDisplayMode();
    void HideVisualEffects();
    void HideShaderControls(bool hide);
    void LoadEffectsVolume();
    void LoadMusicVolume();
    void LoadPreferences();
    void FillControlsGrid();

    bool IsListening() const { return m_Listening; }
    int GetRebindAction() const { return m_RebindAction; }
    bool IsDisplayModeChanged() const { return m_DisplayModeChanged; }

    guiButton* GetOkButton() const { return m_OkButton; }
    guiButton* GetCancelButton() const { return m_CancelButton; }
    guiOptionGroup* GetTabs() const { return m_Tabs; }
    guiGlyph* GetPage(int index) const { return index >= 0 && index < 4 ? m_Pages[index] : nullptr; }
    guiDropDown* GetResolutionDropDown() const { return m_Resolution; }
    guiCheckBox* GetFullscreenBox() const { return m_Fullscreen; }
    guiDropDown* GetVisualEffectsDropDown() const { return m_VisualEffects; }
    guiDropDown* GetPixelShaderDropDown() const { return m_PixelShader; }
    guiDropDown* GetVertexShaderDropDown() const { return m_VertexShader; }
    guiSlider* GetEffectsSlider() const { return m_EffectsSlider; }
    guiSlider* GetMusicSlider() const { return m_MusicSlider; }
    guiCheckBox* GetEffectsBox() const { return m_EffectsBox; }
    guiCheckBox* GetMusicBox() const { return m_MusicBox; }
    guiCheckBox* GetTooltipsBox() const { return m_Tooltips; }
    guiCheckBox* GetHintsBox() const { return m_Hints; }
    guiGrid* GetControlsGrid() const { return m_ControlsGrid; }

    enum { PAGE_VIDEO = 0, PAGE_AUDIO = 1, PAGE_PREFERENCES = 2, PAGE_CONTROLS = 3 };

private:
    // Shows the page of that index and hides the other three.
    void ShowPage(int index);
    // Loads the groove of the menus or of the level being played and starts it.
    void RestartGroove();

    guiButton* m_OkButton = nullptr;
    guiButton* m_CancelButton = nullptr;
    guiOptionGroup* m_Tabs = nullptr;
    guiGroup* m_ContentGroup = nullptr;
    guiGlyph* m_Pages[4] = {};
    guiDropDown* m_Resolution = nullptr;
    guiCheckBox* m_Fullscreen = nullptr;
    guiDropDown* m_VisualEffects = nullptr;
    guiTextBox* m_VisualEffectsLabel = nullptr;
    guiDropDown* m_PixelShader = nullptr;
    guiTextBox* m_PixelShaderLabel = nullptr;
    guiDropDown* m_VertexShader = nullptr;
    guiTextBox* m_VertexShaderLabel = nullptr;
    guiSlider* m_EffectsSlider = nullptr;
    guiSlider* m_MusicSlider = nullptr;
    guiCheckBox* m_EffectsBox = nullptr;
    guiCheckBox* m_MusicBox = nullptr;
    guiCheckBox* m_Tooltips = nullptr;
    guiCheckBox* m_Hints = nullptr;
    guiGrid* m_ControlsGrid = nullptr;

    int m_SavedEffectsVolume = 0;
    int m_SavedMusicVolume = 0;
    bool m_SavedEffectsMuted = false;
    bool m_SavedMusicMuted = false;
    bool m_DisplayModeChanged = false;
    bool m_RefreshVolumes = false;
    bool m_Listening = false;
    int m_RebindAction = 0;
};
