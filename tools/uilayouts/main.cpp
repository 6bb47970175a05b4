// uilayouts <content folder>: builds the message box, the tooltip window, the
// main menu and the game's windows with the toolkit's own classes and writes
// them as text layouts under "ui/". The buttons use the pictures texturemaker
// writes. The windows whose screens are not built yet are plain titled panels,
// and the main menu holds a free-play button and a quit button.
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "tools/uilayouts/Dialogs.h"
#include "tools/uilayouts/Kit.h"

#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>

namespace {

bool MessageBoxLayout(const std::filesystem::path& file) {
    guiWindow window("message box", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(300, 140),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetDraggable(true);
    window.SetNotes("The message box: a caption, a rich-text message and the Ok, Cancel, Yes and No buttons.");
    window.AddChild(Background(zuColor(0.08f, 0.1f, 0.14f, 0.92f)), nullptr);
    guiImageParams band;
    band.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(24, COORD_PIXELS));
    band.foreColor = zuColor(0.2f, 0.3f, 0.45f, 1);
    window.AddChild(new guiImage(band), nullptr);

    guiTextBoxParams caption;
    caption.name = "caption bar";
    caption.font = "bar16m";
    caption.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(24, COORD_PIXELS));
    caption.align = ALIGN_HCENTER | ALIGN_VCENTER;
    caption.edit = false;
    caption.foreColor = zuColor(1, 0.9f, 0.5f, 1);
    window.AddChild(caption.CreateGlyph(), nullptr);

    guiDisplayBox* text = new guiDisplayBox(guiVector(10, 32), guiVector(280, 64));
    text->SetName("text box");
    window.AddChild(text, nullptr);

    // Ok and Yes share the left place, Cancel and No the right one: the box
    // never shows both pairs.
    window.AddChild(LabelledButton("ok button", "Ok", 76, 106), nullptr);
    window.AddChild(LabelledButton("cancel button", "Cancel", 160, 106), nullptr);
    window.AddChild(LabelledButton("yes button", "Yes", 76, 106), nullptr);
    window.AddChild(LabelledButton("no button", "No", 160, 106), nullptr);
    return Write(window, file);
}

bool TooltipLayout(const std::filesystem::path& file) {
    guiWindow window("tooltip window", guiVector(0, 0), guiVector(220, 24), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The tooltip: as wide as this at most, sized to its text.");
    window.AddChild(Background(zuColor(1, 0.97f, 0.78f, 0.95f)), nullptr);
    guiTextBoxParams params;
    params.name = "tooltip";
    params.font = "sans12";
    params.position = guiVector(3, 3);
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.align = ALIGN_LEFT | ALIGN_TOP;
    params.edit = false;
    params.scroll = false;
    params.foreColor = zuColor(0, 0, 0, 1);
    guiGlyph* tooltip = params.CreateGlyph();
    static_cast<guiTextBox*>(tooltip)->SetMultiLine(true);
    window.AddChild(tooltip, nullptr);
    return Write(window, file);
}

// The placeholder main menu: a full-screen backdrop, the title, a button that
// starts a free game on the sample site and a quit button of 120 x 40
// centred on (400, 400) of an 800 x 600 screen.
bool MainMenuLayout(const std::filesystem::path& file) {
    guiWindow window("main menu", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The main menu until the game's own is built: the title, free play on the sample site and quit.");
    window.AddChild(Background(zuColor(0.07f, 0.09f, 0.13f, 1)), nullptr);
    guiImageParams rule;
    rule.position = guiVector(250, 262);
    rule.size = guiVector(300, 2);
    rule.foreColor = kBronze;
    window.AddChild(new guiImage(rule), nullptr);
    window.AddChild(CentredText("title", "Brackenfold", "sansbold16", 220, 40, kCream), nullptr);
    window.AddChild(LabelledButton("free play button", "Free Play", 340, 320, 120, 40), nullptr);
    window.AddChild(LabelledButton("quit button", "Quit", 340, 380, 120, 40), nullptr);
    return Write(window, file);
}

// A game window until its screen is built: a centred panel with a caption
// band and its title.
bool PanelLayout(const std::filesystem::path& file, const char* name, const char* title, float width, float height) {
    guiWindow window(name, guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(width, height),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes(std::string("The ") + name + " until its screen is built: a titled panel.");
    window.AddChild(Background(kSlate), nullptr);
    guiImageParams band;
    band.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(28, COORD_PIXELS));
    band.foreColor = kBand;
    window.AddChild(new guiImage(band), nullptr);
    window.AddChild(CentredText("caption", title, "bar16m", 0, 28, zuColor(1, 0.9f, 0.5f, 1)), nullptr);
    return Write(window, file);
}

// The HUD until it is built: a window over the whole screen with the day
// and the game-speed button in its top right corner.
bool HudLayout(const std::filesystem::path& file) {
    guiWindow window("hud", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The HUD until it is built: the day and the game-speed button.");
    guiTextBoxParams day;
    day.name = "Day";
    day.font = "bar16m";
    day.position = guiVector(600, 8);
    day.size = guiVector(110, 24);
    day.align = ALIGN_RIGHT | ALIGN_VCENTER;
    day.edit = false;
    day.scroll = false;
    day.foreColor = kCream;
    window.AddChild(day.CreateGlyph(), nullptr);
    window.AddChild(LabelledButton("ClockBtn", "Speed", 720, 8, 72, 24), nullptr);
    guiTextBoxParams clock;
    clock.name = "clock_caption";
    clock.text = "x1";
    clock.font = "bar16m";
    clock.position = guiVector(720, 34);
    clock.size = guiVector(72, 20);
    clock.align = ALIGN_HCENTER | ALIGN_VCENTER;
    clock.edit = false;
    clock.scroll = false;
    clock.foreColor = kCream;
    window.AddChild(clock.CreateGlyph(), nullptr);
    return Write(window, file);
}

// The wait, loading and saving dialog: one picture the game swaps.
bool LoadingLayout(const std::filesystem::path& file) {
    guiWindow window("loading dialog", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(256, 64),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes("The wait, loading and saving dialog: the game sets the picture.");
    guiImageParams image;
    image.name = "background image";
    image.filename = "ui/qor_common/please_wait.tga";
    image.size = guiVector(1, 1, COORD_FRACTION);
    image.foreColor = zuColor(1, 1, 1, 1);
    guiGlyph* picture = image.CreateGlyph();
    picture->SetName("background image");
    window.AddChild(picture, nullptr);
    return Write(window, file);
}

// The events window: the event's title in the caption band, its picture on
// the left, its description beside it, and "ok" (return to the game, or yes
// to a question) with "cancel" (no) below.
bool EventLayout(const std::filesystem::path& file) {
    guiWindow window("events window", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(420, 236),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes("The events window: title, picture, description, and ok (yes) and cancel (no).");
    window.AddChild(Background(kSlate), nullptr);
    guiImageParams band;
    band.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(28, COORD_PIXELS));
    band.foreColor = kBand;
    window.AddChild(new guiImage(band), nullptr);
    window.AddChild(CentredText("title", "", "bar16m", 0, 28, zuColor(1, 0.9f, 0.5f, 1)), nullptr);

    guiImageParams picture;
    picture.position = guiVector(12, 40);
    picture.size = guiVector(128, 96);
    picture.foreColor = zuColor(1, 1, 1, 1);
    guiGlyph* image = picture.CreateGlyph();
    image->SetName("image");
    window.AddChild(image, nullptr);

    guiDisplayBox* description = new guiDisplayBox(guiVector(152, 40), guiVector(256, 148));
    description->SetName("description");
    window.AddChild(description, nullptr);

    window.AddChild(LabelledButton("ok", "Ok", 136, 200, 64, 24, "ok label"), nullptr);
    window.AddChild(LabelledButton("cancel", "No", 220, 200), nullptr);
    return Write(window, file);
}

bool GameLayouts(const std::filesystem::path& ui) {
    const struct {
        const char* file;
        const char* name;
        const char* title;
        float width, height;
    } panels[] = {
        {"qor_inspector.zub", "inspector window", "Inspector", 260, 360},
        {"qor_info.zub", "info window", "Information", 320, 200},
        {"qor_project_intro.zub", "project intro", "Project", 440, 300},
        {"qor_project_summary.zub", "project summary", "Project Summary", 440, 300},
        {"qor_project_plan.zub", "project plan", "Project Plan", 480, 360},
        {"qor_player_status.zub", "player status", "Player Status", 300, 220},
        {"qor_selectscenario.zub", "select scenario", "Select Scenario", 480, 360},
        {"qor_newgame.zub", "new game", "New Game", 400, 300},
        {"qor_loadgame.zub", "load game", "Load Game", 400, 300},
        {"qor_gamemenu.zub", "game menu", "Game Menu", 240, 280},
        {"qor_savegame.zub", "save game", "Save Game", 400, 300},
        {"qor_credits.zub", "credits window", "Credits", 400, 300},
    };
    bool ok = MainMenuLayout(ui / "qor_main.zub") && HudLayout(ui / "qor_hud.zub") &&
              LoadingLayout(ui / "qor_loading.zub") && EventLayout(ui / "qor_event.zub") &&
              HintLayout(ui / "qor_hint.zub") && BusinessReportLayout(ui / "qor_business_report.zub") &&
              OptionsLayouts(ui);
    for (const auto& p : panels) ok = ok && PanelLayout(ui / p.file, p.name, p.title, p.width, p.height);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uilayouts <content folder>\n");
        return 2;
    }
    const std::filesystem::path ui = std::filesystem::path(argv[1]) / "ui";
    std::error_code ec;
    std::filesystem::create_directories(ui, ec);
    const bool ok =
        MessageBoxLayout(ui / "qor_messagebox.zub") && TooltipLayout(ui / "qor_tooltip.zub") && GameLayouts(ui);
    if (!ok) std::fprintf(stderr, "uilayouts: could not write the layouts\n");
    return ok ? 0 : 1;
}
