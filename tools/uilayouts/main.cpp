// uilayouts <content folder>: builds the message box, the tooltip window, the
// main menu and the game's windows with the toolkit's own classes and writes
// them as text layouts under "ui/". The buttons use the pictures texturemaker
// writes. The game's windows are those of its window table; a window whose
// screen is not built yet is a plain titled panel.
#include "game/GameWindowTable.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/ListBox.h"
#include "gui/Properties.h"
#include "tools/uilayouts/Dialogs.h"
#include "tools/uilayouts/FrontEnd.h"
#include "tools/uilayouts/HudLayouts.h"
#include "tools/uilayouts/Kit.h"

#include <cctype>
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
    window.AddChild(Background(kSlate), nullptr);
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

guiGroup* Group(const char* name, const guiVector& position, const guiVector& size) {
    guiGroup* group = new guiGroup(position, size);
    group->SetName(name);
    return group;
}

guiImage* Picture(const char* name, const char* file, const guiVector& position, const guiVector& size,
                  const zuColor& color = zuColor(1, 1, 1, 1)) {
    guiImageParams params;
    params.filename = file ? file : "";
    params.position = position;
    params.size = size;
    params.foreColor = color;
    guiImage* image = new guiImage(params);
    if (name) image->SetName(name);
    return image;
}

// The HUD's meters, schedule, radar, worker and camera buttons, the window
// buttons and the four catalogue bars with their grids.
void HudPanels(guiWindow& window) {
    // The schedule: a frame under the day whose bar grows with the days.
    guiGroup* schedule = Group("schedule frame", guiVector(600, 34), guiVector(110, 10));
    schedule->AddChild(Picture(nullptr, nullptr, guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), kSlate), nullptr);
    guiGroup* bar = Group("Schedule Bar", guiVector(0, 0), guiVector(0, 0.9f, COORD_FRACTION));
    bar->AddChild(Picture("bar img", nullptr, guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), zuColor(0, 1, 0, 1)),
                  nullptr);
    schedule->AddChild(bar, nullptr);
    window.AddChild(schedule, nullptr);

    // Five waste meters, each a column in its own frame.
    for (int i = 0; i < 5; ++i) {
        guiGroup* frame = Group(("meter frame " + std::to_string(i)).c_str(), guiVector(8 + 26.0f * float(i), 150),
                                guiVector(24, 80));
        frame->AddChild(Picture(nullptr, nullptr, guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), kSlate), nullptr);
        frame->AddChild(Picture(("meter" + std::to_string(i)).c_str(), nullptr,
                                guiVector(0.4f, 0.06f, COORD_FRACTION), guiVector(0.15f, 0.48f, COORD_FRACTION),
                                kBronze),
                        nullptr);
        window.AddChild(frame, nullptr);
    }

    // Everything the player may hide at once.
    guiGroup* all = Group("Hide All Group", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    all->AddChild(LabelledButton("NextEmployee", "Emp", 8, 240, 48, 24), nullptr);
    all->AddChild(LabelledButton("NextIdleEmployee", "Idle", 60, 240, 48, 24), nullptr);
    all->AddChild(LabelledButton("NextEngineer", "Frm", 112, 240, 48, 24), nullptr);
    all->AddChild(LabelledButton("game button", "Menu", 8, 272, 48, 24), nullptr);
    all->AddChild(LabelledButton("business report", "Report", 60, 272, 48, 24), nullptr);
    all->AddChild(LabelledButton("project plan", "Plan", 112, 272, 48, 24), nullptr);
    all->AddChild(LabelledButton("employee btn", "Hire", 8, 304, 72, 24), nullptr);
    all->AddChild(LabelledButton("equipment btn", "Lease", 88, 304, 72, 24), nullptr);
    all->AddChild(Group("Selection Group", guiVector(4, 424), guiVector(162, 172)), nullptr);

    // The camera buttons slide up out of sight in a frame as wide as they
    // are, beside the radar's top left corner: the group hangs from the
    // frame's right edge, shown 0.085 of the frame's height down and hidden
    // 0.175 of it up, above the frame's top edge, which clips it.
    guiGroup* cameraFrame = Group("camera frame", guiVector(546, 50), guiVector(52, 160));
    guiGroup* camera = Group("Camera Group", guiVector(1.0f, 0.085f, COORD_FRACTION), guiVector(52, 60));
    // The game puts the eye picture on it.
    camera->AddChild(LabelledButton("CameraMode", "", 0, 0, 52, 24), nullptr);
    cameraFrame->AddChild(camera, nullptr);
    camera->Align(ALIGN_RIGHT);
    all->AddChild(cameraFrame, nullptr);
    all->AddChild(LabelledButton("cam btns hide btn", "Cam", 740, 40, 52, 18), nullptr);

    // The radar picture in the top left corner of the lower half.
    guiGroup* radar = Group("radar group", guiVector(600, 64), guiVector(192, 192));
    guiGroup* radarImages = Group("radar img group", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    radarImages->AddChild(Picture("radar img", nullptr, guiVector(0, 0), guiVector(1, 1, COORD_FRACTION)), nullptr);
    radar->AddChild(radarImages, nullptr);
    radar->AddChild(LabelledButton("radarBtn Down", "v", 168, 0, 24, 18), nullptr);
    all->AddChild(radar, nullptr);
    all->AddChild(LabelledButton("radarBtn Up", "^", 768, 258, 24, 18), nullptr);

    // The catalogue bars slide up from below the frame's bottom edge.
    guiGroup* bars = Group("catalogue bars", guiVector(guiCoord(170, COORD_PIXELS), guiCoord(0.4f, COORD_FRACTION)),
                           guiVector(guiCoord(96, COORD_PIXELS), guiCoord(0.6f, COORD_FRACTION)));
    const struct {
        const char* bar;
        const char* grid;
        const char* hide;
        const char* info;
        const char* left;
        const char* right;
    } catalogue[] = {
        {"Employee Bar", "Employee Grid", "employee hide", "employee info btn", "scroll employee grid left",
         "scroll employee grid right"},
        {"Equipment Bar", "Equipment Grid", "equipment hide", "equipment info btn", "scroll equip grid left",
         "scroll equip grid right"},
        {"Structure Bar", "Structure Grid", "structure hide", "structure info btn", "scroll Structure grid left",
         "scroll Structure grid right"},
        {"Item Bar", "Item Grid", "item hide", "item info btn", nullptr, nullptr},
    };
    for (const auto& c : catalogue) {
        guiGroup* group = Group(c.bar, guiVector(0.0f, 1.0f, COORD_FRACTION),
                                guiVector(guiCoord(1, COORD_FRACTION), guiCoord(0.92f, COORD_FRACTION)));
        group->AddChild(Picture(nullptr, nullptr, guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), kSlate), nullptr);
        group->AddChild(LabelledButton(c.hide, "x", 72, 0, 24, 18), nullptr);
        group->AddChild(LabelledButton(c.info, "?", 0, 0, 24, 18), nullptr);
        if (c.left) group->AddChild(LabelledButton(c.left, "<", 26, 0, 20, 18), nullptr);
        if (c.right) group->AddChild(LabelledButton(c.right, ">", 48, 0, 20, 18), nullptr);
        guiGrid* grid = new guiGrid(guiTreeViewParams(5, 59, 1, {64}));
        grid->SetName(c.grid);
        grid->SetPosition(guiVector(16, 22));
        grid->SetSize(guiVector(68, 300));
        group->AddChild(grid, nullptr);
        group->SetVisible(false);
        bars->AddChild(group, nullptr);
    }
    all->AddChild(bars, nullptr);
    window.AddChild(all, nullptr);
}

// The HUD until it is built: a window over the whole screen with the day
// and the game-speed button in its top right corner.
bool HudLayout(const std::filesystem::path& file) {
    guiWindow window("gamehud window", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The HUD until it is built: the cash, the day and the game-speed button.");
    // The cash and the speed sit on dark plates: the sky behind
    // them is often white.
    window.AddChild(Picture("money plate", nullptr, guiVector(456, 6), guiVector(138, 28), kSlate), nullptr);
    window.AddChild(Picture("speed plate", nullptr, guiVector(708, 37), guiVector(31, 22), kSlate), nullptr);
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
    // Left of the camera button, which sits under the clock button.
    clock.position = guiVector(710, 38);
    clock.size = guiVector(30, 20);
    clock.align = ALIGN_HCENTER | ALIGN_VCENTER;
    clock.edit = false;
    clock.scroll = false;
    clock.foreColor = kCream;
    window.AddChild(clock.CreateGlyph(), nullptr);
    guiTextBoxParams cash;
    cash.name = "Cash";
    cash.font = "bar16m";
    cash.position = guiVector(460, 8);
    cash.size = guiVector(130, 24);
    cash.align = ALIGN_RIGHT | ALIGN_VCENTER;
    cash.edit = false;
    cash.scroll = false;
    cash.foreColor = zuColor(1, 1, 1, 1);
    window.AddChild(cash.CreateGlyph(), nullptr);
    // The newest five messages, newest on top, under the top left corner.
    guiListBox* messages = new guiListBox(guiVector(8, 40), guiVector(380, 96));
    messages->SetName("MessageList");
    guiPropertyTable font;
    font.AddProperty("Font", "sans12");
    messages->SetProperties(font);
    messages->SetItemColor(kCream);
    window.AddChild(messages, nullptr);
    HudPanels(window);
    return Write(window, file);
}

// A plain left-aligned line of text.
guiGlyph* LineText(const char* name, const char* font, float x, float y, float width, float height,
                   const zuColor& color) {
    guiTextBoxParams params;
    params.name = name;
    params.font = font;
    params.position = guiVector(x, y);
    params.size = guiVector(width, height);
    params.align = ALIGN_LEFT | ALIGN_VCENTER;
    params.edit = false;
    params.scroll = false;
    params.foreColor = color;
    return params.CreateGlyph();
}

// A titled panel as the game windows share it.
void TitledPanel(guiWindow& window, const char* title) {
    window.AddChild(Background(kSlate), nullptr);
    CaptionBand(window, "caption", title);
}

// The info window: one catalogue item's title, cost, picture and two
// descriptions, and "ok button" to go back to the game.
bool InfoLayout(const std::filesystem::path& file) {
    guiWindow window("info window", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(360, 260),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes("The info window: a catalogue item's title, cost, picture and descriptions.");
    TitledPanel(window, "Information");
    window.AddChild(LineText("title", "bar16m", 148, 36, 200, 22, kCream), nullptr);
    window.AddChild(LineText("cost", "sans12", 148, 60, 200, 18, kBronze), nullptr);
    window.AddChild(LineText("description_short", "sans12", 148, 80, 200, 36, kCream), nullptr);
    guiImageParams picture;
    picture.position = guiVector(12, 36);
    picture.size = guiVector(128, 96);
    picture.foreColor = zuColor(1, 1, 1, 1);
    guiGlyph* image = picture.CreateGlyph();
    image->SetName("image");
    window.AddChild(image, nullptr);
    guiDisplayBox* description = new guiDisplayBox(guiVector(12, 140), guiVector(336, 76));
    description->SetName("description_long");
    window.AddChild(description, nullptr);
    window.AddChild(LabelledButton("ok button", "Ok", 148, 226), nullptr);
    return Write(window, file);
}

// The inspector: two lines and an icon over a grid of label and value rows
// and a grid of history lines, and "ok" to close it.
bool InspectorLayout(const std::filesystem::path& file) {
    guiWindow window("inspector window", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(300, 380),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes("The inspector: the selected entity's lines, icon, facts and history.");
    TitledPanel(window, "Inspector");
    guiImageParams icon;
    icon.position = guiVector(12, 36);
    icon.size = guiVector(48, 48);
    icon.foreColor = zuColor(1, 1, 1, 1);
    guiGlyph* picture = icon.CreateGlyph();
    picture->SetName("Icon");
    window.AddChild(picture, nullptr);
    window.AddChild(LineText("Desc1", "bar16m", 68, 36, 220, 22, kCream), nullptr);
    // A description runs over up to three lines.
    guiTextBoxParams desc2;
    desc2.name = "Desc2";
    desc2.font = "sans12";
    desc2.position = guiVector(68, 58);
    desc2.size = guiVector(220, 48);
    desc2.align = ALIGN_LEFT | ALIGN_TOP;
    desc2.edit = false;
    desc2.scroll = false;
    desc2.foreColor = kCream;
    guiGlyph* description = desc2.CreateGlyph();
    static_cast<guiTextBox*>(description)->SetMultiLine(true);
    window.AddChild(description, nullptr);
    guiGrid* info = new guiGrid(guiTreeViewParams(0, 18, 2, {130, 130}));
    info->SetName("Info Grid");
    info->SetPosition(guiVector(12, 110));
    info->SetSize(guiVector(276, 132));
    window.AddChild(info, nullptr);
    guiGrid* history = new guiGrid(guiTreeViewParams(0, 18, 1, {260}));
    history->SetName("History Grid");
    history->SetPosition(guiVector(12, 250));
    history->SetSize(guiVector(276, 90));
    window.AddChild(history, nullptr);
    window.AddChild(LabelledButton("ok", "Ok", 118, 348), nullptr);
    return Write(window, file);
}

// One row cell of the inspector's grids: a group holding the text box "text".
bool InspectorTextCellLayout(const std::filesystem::path& file) {
    guiGroup cell(guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    cell.AddRef();
    cell.SetName("inspector text cell");
    // As wide as the column the cell stands in.
    guiTextBoxParams text;
    text.name = "text";
    text.font = "sans12";
    text.position = guiVector(2, 0);
    text.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(18, COORD_PIXELS));
    text.align = ALIGN_LEFT | ALIGN_VCENTER;
    text.edit = false;
    text.scroll = false;
    text.foreColor = kCream;
    cell.AddChild(text.CreateGlyph(), nullptr);
    return Write(cell, file);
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

// The layout's file name as the content keeps it: lower case, no folder.
std::string ContentFileName(const std::string& layoutFile) {
    std::string name = layoutFile.substr(layoutFile.find_last_of("/\\") + 1);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The options window writes its four pages beside it.
bool OptionsWindowLayouts(const std::filesystem::path& file) { return OptionsLayouts(file.parent_path()); }

// Every window of the game's window table: the layout
// drawn here for the windows that have their own, a titled panel for the rest.
bool GameLayouts(const std::filesystem::path& ui) {
    const struct {
        const char* file;
        bool (*write)(const std::filesystem::path&);
    } own[] = {{"qor_messagebox.zub", MessageBoxLayout},
               {"qor_tooltip.zub", TooltipLayout},
               {"qor_hud.zub", HudLayout},
               {"qor_loading.zub", LoadingLayout},
               {"qor_event.zub", EventLayout},
               {"qor_info.zub", InfoLayout},
               {"qor_inspector.zub", InspectorLayout},
               {"qor_hint.zub", HintLayout},
               {"qor_gamemenu.zub", GameMenuLayout},
               {"qor_business_report.zub", BusinessReportLayout},
               {"qor_options.zub", OptionsWindowLayouts},
               {"qor_main.zub", MainMenuLayout},
               {"qor_newgame.zub", NewGameLayout},
               {"qor_player_status.zub", PlayerStatusLayout},
               {"qor_loadgame.zub", LoadGameLayout},
               {"qor_savegame.zub", SaveGameLayout},
               {"qor_selectscenario.zub", SelectScenarioLayout},
               {"qor_project_intro.zub", ProjectIntroLayout},
               {"qor_project_plan.zub", ProjectPlanLayout},
               {"qor_project_summary.zub", ProjectSummaryLayout},
               {"qor_credits.zub", CreditsLayout},
               {"debugwindow.zub", DebugWindowLayout},
               {"profilerwindow.zub", ProfilerWindowLayout}};
    bool ok = InspectorTextCellLayout(ui / "qor_inspector_text_cell.zub") && LevelCellLayout(ui / "qor_level_cell.zub") &&
              HudPanelLayouts(ui);
    for (const GameWindowRow& row : GetGameWindowTable()) {
        const std::string file = ContentFileName(row.layoutFile);
        if (row.panelTitle) {
            ok = ok && PanelLayout(ui / file, row.windowName, row.panelTitle, row.panelWidth, row.panelHeight);
            continue;
        }
        bool written = false;
        for (const auto& layout : own) {
            if (file != layout.file) continue;
            ok = ok && layout.write(ui / file);
            written = true;
        }
        if (!written) {
            std::fprintf(stderr, "uilayouts: no layout for %s\n", row.layoutFile);
            ok = false;
        }
    }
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
    const bool ok = GameLayouts(ui);
    if (!ok) std::fprintf(stderr, "uilayouts: could not write the layouts\n");
    return ok ? 0 : 1;
}
