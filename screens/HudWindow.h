// The base of the in-game HUD, and the two windows the HUD fills while a
// level is played: the info window (one catalogue item) and the inspector
// (the selected entity).
#pragma once

#include "gui/Window.h"
#include "gui/widgets/Button.h"

#include <cstdarg>
#include <string>

class GameEntity;
class TiXmlElement;
class guiDisplayBox;
class guiGrid;
class guiImage;
class guiTextBox;
class guiWindow;
class zuWorld;

// The longest text a HUD message or an inspector value may format to, with
// its terminating zero.
constexpr int kHudTextLimit = 1024;

// Formats into a bounded buffer; false (and nothing kept) when the result is
// empty or does not fit.
bool FormatHudText(std::string& out, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// A text for a display box: markup as it is, plain text between "<text>" and
// "</text>".
std::string WrapMarkup(const std::string& text);

class HudWindow : public guiWindow {
public:
    // Loads the layout and finds the GUI's message box and its ok button.
    explicit HudWindow(const std::string& layoutFile);

    // Binds the HUD's widgets once its layout is loaded.
    virtual void BindWidgets() {}

    // A printf-style message in the GUI's message box, modal: returns once
    // the player pressed ok. A text that formats to nothing or to 1024
    // characters or more shows nothing.
    void DisplayMsg(const std::string& caption, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The camera of a newly attached world: slower moves and turns than the
    // camera's own defaults, smoothed. Nothing without a world.
    void SetupCamera();

    void SetWorld(zuWorld* world) { m_World = world; }
    zuWorld* GetWorld() const { return m_World; }
    // A world attached counts as active until the HUD lets it go.
    bool IsWorldActive() const { return m_WorldActive || m_World != nullptr; }

protected:
    // While a HUD message is up the ok button closes the box and gives the
    // button its own callback back.
    bool OnMessageOk();

    zuWorld* m_World = nullptr;
    bool m_WorldActive = false;
    guiWindow* m_MessageBox = nullptr;
    guiButton* m_MessageOkButton = nullptr;
    guiClickCallback m_SavedOkCallback;
};

// The details of one catalogue item, shown modally and draggable.
class InfoWindow : public guiWindow {
public:
    explicit InfoWindow(const std::string& layoutFile);

    void SetTitle(const std::string& text);
    void SetCost(const std::string& text);
    void SetShortDescription(const std::string& text);
    void SetLongDescription(const std::string& text);
    void SetImage(const std::string& file);

    guiDisplayBox* GetLongDescriptionBox() const { return m_LongDescription; }

private:
    guiTextBox* m_Title = nullptr;
    guiTextBox* m_Cost = nullptr;
    guiTextBox* m_ShortDescription = nullptr;
    guiDisplayBox* m_LongDescription = nullptr;
    guiImage* m_Image = nullptr;
    guiButton* m_OkButton = nullptr;
};

// The details of the selected entity: two lines, an icon, label and value
// rows and history lines.
class InspectorWindow : public guiWindow {
public:
    // The layout of one row cell: a text box named "text".
    static const char* const kTextCellLayout;

    explicit InspectorWindow(const std::string& layoutFile);

    void SetDesc1(const std::string& text);
    void SetDesc2(const std::string& text);
    void SetIcon(const std::string& file);
    void ClearInfo();
    void ClearHistory();
    // One label / value row below the others; nothing without the grid or
    // for a value that formats to nothing or does not fit.
    void AddInfoRow(const std::string& label, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void AddHistoryRow(const std::string& text);

    guiGrid* GetInfoGrid() const { return m_InfoGrid; }
    guiGrid* GetHistoryGrid() const { return m_HistoryGrid; }

private:
    guiTextBox* m_Desc1 = nullptr;
    guiTextBox* m_Desc2 = nullptr;
    guiGrid* m_InfoGrid = nullptr;
    guiGrid* m_HistoryGrid = nullptr;
    guiImage* m_Icon = nullptr;
};
