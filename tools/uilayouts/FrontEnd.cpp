/*
 * Builds the front end's screens as widget trees and writes each one to its own layout file
 * through Write: the main menu, the new career, load and save panels, the player's status with its
 * level row cell, the level choice, the three briefings, the credits, the console and the profiler
 * window. Most panels are local windows declared by PANEL and centred on their parent. Dress then
 * takes a reference on each one and adds its background and caption band before any other child.
 * Small helpers make named pictures, display boxes, lists and grids in the shared fonts and
 * colours. Briefing adds the six widgets that the intro, plan and summary share, at columns a
 * caller may move, and each layout function returns whether its write worked.
 */
#include "tools/uilayouts/FrontEnd.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/Rectangle.h"
#include "gui/Properties.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "tools/uilayouts/Kit.h"

#include <string>

namespace {

// The front end's panels are 560 x 420, centred: on an 800 x 600 screen their
// corner is at (120, 90).
constexpr float kWide = 560, kTall = 420;

// A centred panel with its background, caption band and title.
void Dress(guiWindow& window, const char* title, const char* notes) {
    // The reference is taken before any child is added. These functions never release it, and the
    // window is a local that ends with its function.
    window.AddRef();
    window.SetNotes(notes);
    // The background goes in first and the caption band after it, so every widget a layout adds
    // comes after both in the child order.
    window.AddChild(Background(kSlate), nullptr);
    CaptionBand(window, "caption", title);
}

// Declares a local window named var whose middle sits at the middle of its parent, with the anchor
// at half the parent's size as fractions. On an 800 x 600 screen, a 400 x 200 panel such as the
// new game one has its corner at (200, 200).
#define PANEL(var, name, width, height) \
    guiWindow var(name, guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(width, height), ALIGN_HCENTER | ALIGN_VCENTER)

// No file name is set, only the name, place, size and an opaque white fore colour.
guiImage* Picture(const char* name, float x, float y, float width, float height) {
    guiImageParams params;
    params.position = guiVector(x, y);
    params.size = guiVector(width, height);
    params.foreColor = zuColor(1, 1, 1, 1);
    guiImage* image = new guiImage(params);
    image->SetName(name);
    return image;
}

guiDisplayBox* Display(const char* name, float x, float y, float width, float height) {
    guiDisplayBox* box = new guiDisplayBox(guiVector(x, y), guiVector(width, height));
    box->SetName(name);
    return box;
}

// Every list gets the sans12 font through a property table, cream items and the shared selection
// colour. The selection bar's pointer is used without a check, so GetSelectionBar must return one
// here.
guiListBox* List(const char* name, float x, float y, float width, float height) {
    guiListBox* list = new guiListBox(guiVector(x, y), guiVector(width, height));
    list->SetName(name);
    guiPropertyTable font;
    font.AddProperty("Font", "sans12");
    list->SetProperties(font);
    list->SetItemColor(kCream);
    list->GetSelectionBar()->SetFillColor(kSelection);
    return list;
}

// The column count is the number of widths given, so {134, 116} makes two columns and {420} makes
// one. Position and size are set after construction.
guiGrid* Grid(const char* name, float x, float y, float width, float height, int rowHeight,
              std::initializer_list<int> widths) {
    guiGrid* grid = new guiGrid(guiTreeViewParams(0, rowHeight, int(widths.size()), widths));
    grid->SetName(name);
    grid->SetPosition(guiVector(x, y));
    grid->SetSize(guiVector(width, height));
    grid->GetSelectionBar()->SetFillColor(kSelection);
    return grid;
}

// Where a briefing puts the schedule and budget values beside their labels
// and the preview picture right of them.
struct BriefingColumns {
    // By default the values run from x 150 to 280 and the preview from 300 to 540, 20 pixels in
    // from the right of a 560 wide panel.
    float valueX = 150, valueWidth = 130;
    float previewX = 300, previewWidth = 240, previewHeight = 128;
};

// The six widgets of a level's briefing.
void Briefing(guiWindow& window, const BriefingColumns& columns = BriefingColumns()) {
    // The title spans 520 from x 20, the same margins as the description. Schedule and budget take
    // rows y 90 and 114, where callers put their captions. The description runs from y 224 to 364,
    // clear of the buttons at 380.
    window.AddChild(TextLine("Title", "", 20, 36, 520, 24, "bar16m"), nullptr);
    window.AddChild(TextLine("location", "", 20, 66, 260, 20), nullptr);
    window.AddChild(TextLine("schedule", "", columns.valueX, 90, columns.valueWidth, 20), nullptr);
    window.AddChild(TextLine("budget", "", columns.valueX, 114, columns.valueWidth, 20), nullptr);
    window.AddChild(Picture("preview", columns.previewX, 66, columns.previewWidth, columns.previewHeight), nullptr);
    window.AddChild(Display("description", 20, 224, 520, 140), nullptr);
}

}  // namespace

// Six buttons of 120 x 40 in a column centred on x 400 of an 800 x 600
// screen, free play centred on (400, 340).
bool MainMenuLayout(const std::filesystem::path& file) {
    // Unlike the panels, this window is anchored at the top left and sized as 1 by 1 fractions, so
    // it covers its whole parent.
    guiWindow window("main menu", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The main menu: free play, a new career, a saved player, the options, the credits and quit.");
    window.AddChild(Background(zuColor(0.07f, 0.09f, 0.13f, 1)), nullptr);
    guiImageParams rule;
    // The 300 wide rule runs from x 250 to 550, centred on x 400 like the buttons, at y 192, just
    // above the first button at 220.
    rule.position = guiVector(250, 192);
    rule.size = guiVector(300, 2);
    rule.foreColor = kBronze;
    window.AddChild(new guiImage(rule), nullptr);
    window.AddChild(CentredText("title", "Brackenfold", "sansbold16", 150, 40, kCream), nullptr);
    const struct {
        const char* name;
        const char* label;
    } buttons[] = {{"newgame button", "New Game"},  {"loadgame button", "Load Game"}, {"freeplay button", "Free Play"},
                   {"options button", "Options"},   {"credits button", "Credits"},   {"quit button", "Quit"}};
    // Buttons start at y 220 and step 50, leaving 10 between 40 high buttons; the last one, quit,
    // spans y 470 to 510.
    float y = 220;
    for (const auto& button : buttons) {
        window.AddChild(LabelledButton(button.name, button.label, 340, y, 120, 40), nullptr);
        y += 50;
    }
    return Write(window, file);
}

bool NewGameLayout(const std::filesystem::path& file) {
    PANEL(window, "newGame Window", 400, 200);
    Dress(window, "New Game", "The new career: the company's name.");
    window.AddChild(TextLine("prompt", "Construction Company Name:", 20, 40, 360, 20), nullptr);
    // The entry frame takes the exact place and size of the name box and is added before it, so
    // the box comes after it in the child order.
    window.AddChild(EntryFrame(20, 70, 360, 24), nullptr);
    guiTextBoxParams name;
    name.name = "company name";
    name.font = "sans12";
    name.position = guiVector(20, 70);
    name.size = guiVector(360, 24);
    name.align = ALIGN_LEFT | ALIGN_VCENTER;
    name.edit = true;
    name.scroll = true;
    name.foreColor = kCream;
    window.AddChild(name.CreateGlyph(), nullptr);
    window.AddChild(LabelledButton("ok button", "Ok", 100, 150, 80, 30), nullptr);
    window.AddChild(LabelledButton("cancel button", "Cancel", 220, 150, 80, 30), nullptr);
    return Write(window, file);
}

bool PlayerStatusLayout(const std::filesystem::path& file) {
    PANEL(window, "Player Status Window", kWide, kTall);
    Dress(window, "Player Status", "A player's levels with their results, the total and the saved games.");
    window.AddChild(TextLine("player name", "", 20, 36, 380, 24, "bar16m"), nullptr);
    window.AddChild(Picture("player image", 476, 34, 64, 64), nullptr);
    // The grid has one 420 wide column in a 440 wide grid, with rows 24 high. The cell that
    // LevelCellLayout writes ends its last text at 320 + 100 = 420, the same width.
    window.AddChild(Grid("Levels Grid", 20, 68, 440, 170, 24, {420}), nullptr);
    window.AddChild(TextLine("total profit", "", 20, 244, 120, 20), nullptr);
    window.AddChild(TextLine("total amount", "", 150, 244, 150, 20), nullptr);
    window.AddChild(List("save list", 20, 272, 300, 96), nullptr);
    window.AddChild(Picture("screenshot image", 336, 272, 128, 96), nullptr);
    window.AddChild(LabelledButton("continue button", "Continue", 20, 380, 90, 28), nullptr);
    window.AddChild(LabelledButton("restart button", "Restart", 120, 380, 90, 28), nullptr);
    window.AddChild(LabelledButton("replay button", "Replay", 220, 380, 90, 28), nullptr);
    window.AddChild(LabelledButton("load button", "Load", 320, 380, 90, 28), nullptr);
    // Not under the summary's continue button, which has the same place; as
    // wide as the buttons along the bottom so its label fits.
    window.AddChild(LabelledButton("main menu button", "Main Menu", 450, 240, 90, 28), nullptr);
    return Write(window, file);
}

bool LevelCellLayout(const std::filesystem::path& file) {
    // The cell is a group rather than a window, sized as 1 by 1 fractions so it takes the size of
    // whatever holds it.
    guiGroup cell(guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    cell.AddRef();
    cell.SetName("level cell");
    cell.AddChild(TextLine("description", "", 2, 0, 220, 22), nullptr);
    cell.AddChild(TextLine("profit", "", 226, 0, 90, 22), nullptr);
    cell.AddChild(TextLine("amount", "", 320, 0, 100, 22), nullptr);
    return Write(cell, file);
}

bool LoadGameLayout(const std::filesystem::path& file) {
    PANEL(window, "Load Game Window", 400, 300);
    Dress(window, "Load Game", "The players, one row per profile.");
    window.AddChild(List("list", 20, 40, 360, 200), nullptr);
    window.AddChild(LabelledButton("ok button", "Ok", 100, 255, 80, 30), nullptr);
    window.AddChild(LabelledButton("cancel button", "Cancel", 220, 255, 80, 30), nullptr);
    return Write(window, file);
}

bool SaveGameLayout(const std::filesystem::path& file) {
    PANEL(window, "Save Game Window", 400, 300);
    Dress(window, "Save Game", "The saved games and the new save's name.");
    // The list ends at y 210, the name's frame and box fill 218 to 242, and the buttons start at
    // 255. The first button keeps the name ok button while its label reads Save.
    window.AddChild(List("file list", 20, 40, 360, 170), nullptr);
    window.AddChild(EntryFrame(20, 218, 360, 24), nullptr);
    guiTextBoxParams name;
    name.name = "filename";
    name.font = "sans12";
    name.position = guiVector(20, 218);
    name.size = guiVector(360, 24);
    name.align = ALIGN_LEFT | ALIGN_VCENTER;
    name.edit = true;
    name.scroll = true;
    name.foreColor = kCream;
    window.AddChild(name.CreateGlyph(), nullptr);
    window.AddChild(LabelledButton("ok button", "Save", 100, 255, 80, 30), nullptr);
    window.AddChild(LabelledButton("cancel button", "Cancel", 220, 255, 80, 30), nullptr);
    return Write(window, file);
}

// The list's rows are 18 high from (140, 130) of the screen; "next button"
// is centred on (610, 484).
bool SelectScenarioLayout(const std::filesystem::path& file) {
    PANEL(window, "ScenarioSelect window", kWide, kTall);
    Dress(window, "Free Play", "Free play's level choice: the levels, the chosen one's place, picture and story.");
    window.AddChild(List("Scenario ListBox", 20, 40, 240, 180), nullptr);
    window.AddChild(TextLine("title", "", 280, 40, 260, 22, "bar16m"), nullptr);
    window.AddChild(Picture("Preview Image", 280, 70, 260, 140), nullptr);
    window.AddChild(Display("Description", 20, 230, 520, 136), nullptr);
    window.AddChild(LabelledButton("back button", "Back", 20, 380, 100, 28), nullptr);
    window.AddChild(LabelledButton("next button", "Next", 440, 380, 100, 28), nullptr);
    return Write(window, file);
}

// "begin button" is centred on (610, 484) of an 800 x 600 screen.
bool ProjectIntroLayout(const std::filesystem::path& file) {
    PANEL(window, "project intro window", kWide, kTall);
    Dress(window, "Project", "The briefing before a level, and its begin button.");
    // The captions are 120 wide from x 20, ending at 140, just left of the values that Briefing
    // places at x 150.
    window.AddChild(TextLine("schedule caption", "Schedule:", 20, 90, 120, 20), nullptr);
    window.AddChild(TextLine("budget caption", "Budget:", 20, 114, 120, 20), nullptr);
    Briefing(window);
    window.AddChild(LabelledButton("main menu button", "Main Menu", 20, 380, 100, 28), nullptr);
    window.AddChild(LabelledButton("begin button", "Begin", 440, 380, 100, 28), nullptr);
    return Write(window, file);
}

bool ProjectPlanLayout(const std::filesystem::path& file) {
    PANEL(window, "project plan window", kWide, kTall);
    Dress(window, "Project Plan", "The briefing of the running level.");
    window.AddChild(TextLine("schedule caption", "Schedule:", 20, 90, 120, 20), nullptr);
    window.AddChild(TextLine("budget caption", "Budget:", 20, 114, 120, 20), nullptr);
    Briefing(window);
    window.AddChild(LabelledButton("finished button", "Ok", 440, 380, 100, 28), nullptr);
    return Write(window, file);
}

// "continue button" is centred on (610, 484) of an 800 x 600 screen.
bool ProjectSummaryLayout(const std::filesystem::path& file) {
    PANEL(window, "project summary window", kWide, kTall);
    Dress(window, "Project Summary", "The result of a level: its outcome, schedule and budget.");
    // The labels are long ("Time Left For Next Contractor:"): the values and
    // the picture make room for them.
    window.AddChild(TextLine("schedule label", "", 20, 90, 196, 20), nullptr);
    window.AddChild(TextLine("budget label", "", 20, 114, 196, 20), nullptr);
    window.AddChild(TextLine("description label", "", 20, 200, 520, 20), nullptr);
    // The preview moves to x 340 and shrinks to 200 wide, still ending at 540. At 107 high it runs
    // from y 66 to 173, clear of the description label at 200, which ends at 220, above the
    // description box at 224.
    BriefingColumns columns;
    columns.valueX = 220;
    columns.valueWidth = 110;
    columns.previewX = 340;
    columns.previewWidth = 200;
    columns.previewHeight = 107;
    Briefing(window, columns);
    window.AddChild(LabelledButton("continue button", "Continue", 440, 380, 100, 28), nullptr);
    return Write(window, file);
}

bool CreditsLayout(const std::filesystem::path& file) {
    PANEL(window, "credits window", kWide, kTall);
    Dress(window, "Credits", "The developer's and the publisher's people.");
    // The role column fits the longest role, "Executive Producer".
    window.AddChild(Grid("Veldrin Grid", 20, 40, 250, 320, 20, {134, 116}), nullptr);
    window.AddChild(Grid("Kestrune Grid", 290, 40, 250, 320, 20, {134, 116}), nullptr);
    window.AddChild(LabelledButton("ok button", "Ok", 230, 380, 100, 28), nullptr);
    return Write(window, file);
}

bool DebugWindowLayout(const std::filesystem::path& file) {
    // This window is anchored at the top left of its parent rather than centred, over a black
    // background at 0.8 alpha. The output box fills y 4 to 88 and the input line y 92 to 116,
    // inside the 120 high window with 4 pixel margins.
    guiWindow window("debug window", guiVector(0, 0), guiVector(336, 120), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The console: the application's last text and a line to type in.");
    window.AddChild(Background(zuColor(0, 0, 0, 0.8f)), nullptr);
    window.AddChild(Display("OutputBox", 4, 4, 328, 84), nullptr);
    guiTextBoxParams input;
    input.name = "InputBox";
    input.font = "sans12";
    input.position = guiVector(4, 92);
    input.size = guiVector(328, 24);
    input.align = ALIGN_LEFT | ALIGN_VCENTER;
    input.foreColor = kCream;
    window.AddChild(input.CreateGlyph(), nullptr);
    return Write(window, file);
}

bool ProfilerWindowLayout(const std::filesystem::path& file) {
    guiWindow window("profiler window", guiVector(0, 0), guiVector(420, 300), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.SetNotes("The profiler's report.");
    window.AddChild(Background(zuColor(0, 0, 0, 0.8f)), nullptr);
    guiTextBoxParams text;
    text.name = "profiler text";
    text.font = "sans12";
    text.position = guiVector(4, 4);
    text.size = guiVector(412, 292);
    text.align = ALIGN_LEFT | ALIGN_TOP;
    text.edit = false;
    text.scroll = false;
    text.foreColor = kCream;
    // CreateGlyph hands back a plain glyph. The cast relies on text box parameters making a
    // guiTextBox, and multi-line is switched on for the created box before it joins the window.
    guiGlyph* box = text.CreateGlyph();
    static_cast<guiTextBox*>(box)->SetMultiLine(true);
    window.AddChild(box, nullptr);
    return Write(window, file);
}
