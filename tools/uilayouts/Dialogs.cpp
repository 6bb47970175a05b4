// The hint window, the business report and the options window with its four
// pages.
#include "tools/uilayouts/Dialogs.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/DropDown.h"
#include "gui/widgets/OptionGroup.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextBox.h"
#include "tools/uilayouts/Kit.h"

#include <fstream>
#include <string>
#include <utility>

namespace {

// Builds a window of the given size whose middle sits at the middle of its parent: the anchor is
// half the parent's width and height as fractions, and the centre alignment puts the window's own
// middle there. The reference taken here belongs to the caller, and WriteAndRelease drops it. The
// slate background is the first child, so every later AddChild comes after it in the child order.
guiWindow* CentredPanel(const char* name, float width, float height, const char* notes) {
    guiWindow* window =
        new guiWindow(name, guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(width, height), ALIGN_HCENTER | ALIGN_VCENTER);
    window->AddRef();
    window->SetNotes(notes);
    window->AddChild(Background(kSlate), nullptr);
    return window;
}

// Drops the reference CentredPanel took whether or not the write worked, so the window is let go
// on both paths and only the write's result comes back.
bool WriteAndRelease(guiWindow* window, const std::filesystem::path& file) {
    const bool ok = Write(*window, file);
    window->Release();
    return ok;
}

// Writes the layout text of any glyph, not only a window, which the option pages need. The result
// is the stream's state after writing, so a file that cannot be opened and a failed write both
// give false.
bool WriteGlyph(guiGlyph& root, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::trunc);
    WriteLayoutText(out, root);
    return bool(out);
}

}  // namespace

// The hint text fills the 360 wide panel 12 pixels in from each side (336 wide), from y 36 down to
// 148, below the caption band. The tick box, its label and the ok button share the bottom row near
// y 164.
bool HintLayout(const std::filesystem::path& file) {
    guiWindow* window = CentredPanel("hint window", 360, 200,
                                     "The hint window: the hint's name, its text, and the box that keeps hints on.");
    CaptionBand(*window, "caption bar", "Hint");
    guiDisplayBox* text = new guiDisplayBox(guiVector(12, 36), guiVector(336, 112));
    text->SetName("text box");
    window->AddChild(text, nullptr);
    guiCheckBox* show = TickBox("show Hints", 12, 166);
    show->SetChecked(true, false);
    window->AddChild(show, nullptr);
    window->AddChild(TextLine("show Hints label", "Show hints", 34, 164, 140), nullptr);
    window->AddChild(LabelledButton("ok button", "Ok", 284, 162), nullptr);
    return WriteAndRelease(window, file);
}

// The left column holds the fifteen totals and the waste rows. The right column, from x 390, holds
// the day, its costs, the event list and the day buttons.
bool BusinessReportLayout(const std::filesystem::path& file) {
    guiWindow* window = CentredPanel("business report window", 660, 440,
                                     "The business report: the level's money at a glance and one page per day.");
    CaptionBand(*window, "caption", "Business Report");
    // Label and value columns: the totals on the left, the day on the right.
    const struct {
        const char* label;
        const char* box;
    } totals[] = {
        {"Company", "name"},
        {"Project", "scenario"},
        {"Today", "current day"},
        {"Starting budget", "starting budget"},
        {"Current finances", "Current Finances"},
        {"Total expended", "total expended"},
        {"Operating expense", "operating expense"},
        {"Cost to complete", "Cost To Complete"},
        {"Structures", "Total Structure Cost"},
        {"Vehicles", "Total Vehicle Cost"},
        {"Employees", "Total Employee Cost"},
        {"Idle cost", "Total Idle Cost"},
        {"Idle time", "Total Idle Time"},
        {"Avg idle cost", "Avg Idle Cost"},
        {"Avg idle time", "Avg Idle Time"},
    };
    // Rows are 20 apart from y 36, so the fifteen totals take y 36 to 316, and y ends at 336,
    // where the waste row goes.
    float y = 36;
    for (const auto& row : totals) {
        // The values run up to the day's column: the company's and the level's
        // names are long.
        window->AddChild(TextLine("", row.label, 12, y, 116), nullptr);
        window->AddChild(TextLine(row.box, "", 130, y, 256), nullptr);
        y += 20;
    }
    window->AddChild(TextLine("", "Waste", 12, y, 116), nullptr);
    // Two materials a row in the values' column, each as "name left/start".
    for (int n = 0; n < 5; ++n) {
        // The boxes are named Waste1 Text to Waste5 Text. n % 2 picks the column and n / 2 the
        // row, so with y at 336 they land at (130, 336), (258, 336), (130, 356), (258, 356) and
        // (130, 376). Each is 124 wide, leaving 4 pixels between the two columns.
        const std::string name = "Waste" + std::to_string(n + 1) + " Text";
        window->AddChild(TextLine(name.c_str(), "", 130 + 128.0f * float(n % 2), y + 20.0f * float(n / 2), 124),
                         nullptr);
    }

    // The day's column starts at 390, just right of the value boxes, which end at 130 + 256 = 386.
    window->AddChild(TextLine("day", "", 390, 36, 120, 20, "bar16m"), nullptr);
    window->AddChild(TextLine("Daily Total Cost label", "", 390, 58, 150), nullptr);
    window->AddChild(TextLine("Daily Total Cost", "", 546, 58, 100), nullptr);
    const struct {
        const char* label;
        const char* count;
        const char* cost;
    } daily[] = {
        {"Vehicles", "Daily Number Vehicles", "Daily Vehicle Cost"},
        {"Employees", "Daily Number Employees", "Daily Employee Cost"},
    };
    // The two daily rows sit at y 80 and 100, below the daily total at 58, and the Events label
    // follows at 126.
    y = 80;
    for (const auto& row : daily) {
        window->AddChild(TextLine("", row.label, 390, y, 100), nullptr);
        window->AddChild(TextLine(row.count, "", 494, y, 40), nullptr);
        window->AddChild(TextLine(row.cost, "", 546, y, 100), nullptr);
        y += 20;
    }
    window->AddChild(TextLine("", "Events", 390, 126, 100), nullptr);
    // A cream image with exactly the list's place and size is added before the list, so the list
    // follows it as a later child.
    guiImageParams paper;
    paper.position = guiVector(390, 148);
    paper.size = guiVector(258, 200);
    paper.foreColor = kCream;
    window->AddChild(new guiImage(paper), nullptr);
    guiListBox* events = new guiListBox(guiVector(390, 148), guiVector(258, 200));
    events->SetName("events list");
    window->AddChild(events, nullptr);

    // The four day buttons are 60 wide and 64 apart, running from x 390 to 642 inside the 660 wide
    // panel; ok sits alone on the row below.
    window->AddChild(LabelledButton("first day", "First", 390, 362, 60), nullptr);
    window->AddChild(LabelledButton("prev day", "Prev", 454, 362, 60), nullptr);
    window->AddChild(LabelledButton("next day", "Next", 518, 362, 60), nullptr);
    window->AddChild(LabelledButton("last day", "Last", 582, 362, 60), nullptr);
    window->AddChild(LabelledButton("ok", "Ok", 298, 404), nullptr);
    return WriteAndRelease(window, file);
}

namespace {

// A page of the options window: an empty widget over the whole content group.
guiWidget* Page(const char* name) {
    // The 1 by 1 fractional size makes the page as large as whatever holds it. The reference taken
    // here is the one WritePage releases.
    guiWidget* page = new guiPlaceholder(guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    page->SetName(name);
    page->AddRef();
    return page;
}

// Writes through WriteGlyph because a page is a plain widget and not a window, then drops Page's
// reference whatever the write's outcome.
bool WritePage(guiWidget* page, const std::filesystem::path& file) {
    const bool ok = WriteGlyph(*page, file);
    page->Release();
    return ok;
}

// A drop-down read from a layout keeps the places its parts are written with,
// and here no picture is loaded to size the arrow: the parts are placed as
// the widget places them, the field and the 16 pixel arrow 18 high side by
// side and the list opening under them.
guiDropDown* DropDown(const char* name, float x, float y, float width) {
    // The drop-down box is 20 high, but its field and arrow are 18, so the 100 high list opens at
    // y 18, directly under them.
    constexpr float kArrow = 16, kField = 18, kList = 100;
    guiDropDown* drop = new guiDropDown(guiVector(x, y), guiVector(width, 20));
    drop->SetName(name);
    if (guiButton* arrow = drop->GetDownButton()) {
        // The normal, rollover and clicked states take the down-arrow pictures ending in _N, _R
        // and _C, each one stretched to the arrow's own 16 by 18.
        const std::pair<int, const char*> pictures[] = {{guiButton::Normal, "ui/common/UI_ScrollDownArrow_N.bmp"},
                                                        {guiButton::Rollover, "ui/common/UI_ScrollDownArrow_R.bmp"},
                                                        {guiButton::Clicked, "ui/common/UI_ScrollDownArrow_C.bmp"}};
        for (const auto& [state, file] : pictures) {
            guiImageParams picture;
            picture.filename = file;
            picture.size = guiVector(kArrow, kField);
            picture.foreColor = zuColor(1, 1, 1, 1);
            arrow->SetStateImage(state, picture);
        }
        // The arrow sits at the right edge: a 160 wide drop-down puts it at x 144, and the field
        // to its left is 160 - 16 = 144 wide, so the two meet without overlap.
        arrow->SetPosition(guiVector(width - kArrow, 0));
        arrow->SetSize(guiVector(kArrow, kField));
    }
    if (guiTextBox* field = drop->GetTextBox()) field->SetSize(guiVector(width - kArrow, kField));
    if (guiWidget* list = drop->GetDecoratedList()) {
        list->SetPosition(guiVector(0, kField));
        list->SetSize(guiVector(width, kList));
    }
    return drop;
}

// Labels sit at x 16 and controls at x 140, and the full screen tick's label starts 22 pixels
// right of its box. Rows run at y 16 and 48, then 28 apart at 80, 108 and 136.
bool VideoPage(const std::filesystem::path& file) {
    guiWidget* page = Page("video page");
    page->AddChild(TextLine("", "Resolution", 16, 16, 120), nullptr);
    page->AddChild(DropDown("resolution dropdown", 140, 16, 160), nullptr);
    page->AddChild(TickBox("fullscreen checkbox", 140, 48), nullptr);
    page->AddChild(TextLine("", "Full screen", 162, 46, 120), nullptr);
    // The effect and shader levels stay hidden; the window reads them only.
    page->AddChild(TextLine("visual effects label", "Visual effects", 16, 80, 120), nullptr);
    page->AddChild(DropDown("visual effects dropdown", 140, 80, 160), nullptr);
    page->AddChild(TextLine("pixel shader label", "Pixel shaders", 16, 108, 120), nullptr);
    page->AddChild(DropDown("pixel shader dropdown", 140, 108, 160), nullptr);
    page->AddChild(TextLine("vertex shader label", "Vertex shaders", 16, 136, 120), nullptr);
    page->AddChild(DropDown("vertex shader dropdown", 140, 136, 160), nullptr);
    return WritePage(page, file);
}

// Each slider has its tick box 32 below it, with the tick's label 22 pixels to its right. The
// music pair repeats the effects pair 68 lower (16 to 84, 48 to 116).
bool AudioPage(const std::filesystem::path& file) {
    guiWidget* page = Page("audio page");
    page->AddChild(TextLine("", "Effects volume", 16, 16, 120), nullptr);
    page->AddChild(Slider("effects volume slider", 140, 16, 200), nullptr);
    page->AddChild(TickBox("effects checkbox", 140, 48), nullptr);
    page->AddChild(TextLine("", "Sound effects", 162, 46, 120), nullptr);
    page->AddChild(TextLine("", "Music volume", 16, 84, 120), nullptr);
    page->AddChild(Slider("music volume slider", 140, 84, 200), nullptr);
    page->AddChild(TickBox("music checkbox", 140, 116), nullptr);
    page->AddChild(TextLine("", "Music", 162, 114, 120), nullptr);
    return WritePage(page, file);
}

bool PrefsPage(const std::filesystem::path& file) {
    guiWidget* page = Page("preferences page");
    page->AddChild(TickBox("tooltips", 16, 18), nullptr);
    page->AddChild(TextLine("", "Show tooltips", 38, 16, 160), nullptr);
    page->AddChild(TickBox("hints", 16, 50), nullptr);
    page->AddChild(TextLine("", "Show hints", 38, 48, 160), nullptr);
    return WritePage(page, file);
}

bool ControlsPage(const std::filesystem::path& file) {
    guiWidget* page = Page("controls page");
    // The two column widths, 220 and 140, add up to the grid's 360 width.
    guiGrid* grid = new guiGrid(guiVector(16, 16), guiVector(360, 110));
    grid->SetName("controls grid");
    grid->SetLayout(5, 20, {220, 140});
    page->AddChild(grid, nullptr);
    page->AddChild(TextLine("", "Pick a key's cell, then press the new key.", 16, 136, 360), nullptr);
    return WritePage(page, file);
}

}  // namespace

// The 396 wide tab group takes four tabs 100 apart, at x 0, 100, 200 and 300. The content group
// runs from y 62 to 252, above the buttons at 264. The window file is written first and the four
// pages after it; the && chain stops at the first write that fails, so the later files are not
// written.
bool OptionsLayouts(const std::filesystem::path& ui) {
    guiWindow* window = CentredPanel("options window", 420, 300,
                                     "The options window: four pages chosen by tabs, with ok and cancel.");
    CaptionBand(*window, "caption", "Options");
    guiOptionGroup* tabs = new guiOptionGroup(guiVector(12, 34), guiVector(396, 24));
    tabs->SetName("tab optiongroup");
    const struct {
        const char* name;
        const char* label;
    } tabNames[] = {{"video tab", "Video"}, {"audio tab", "Audio"}, {"preferences tab", "Preferences"},
                    {"controls tab", "Controls"}};
    float x = 0;
    for (const auto& tab : tabNames) {
        tabs->AddChild(Tab(tab.name, tab.label, x, 0), nullptr);
        x += 100;
    }
    window->AddChild(tabs, nullptr);
    guiGroup* content = new guiGroup(guiVector(12, 62), guiVector(396, 190));
    content->SetName("content group");
    window->AddChild(content, nullptr);
    window->AddChild(LabelledButton("ok button", "Ok", 264, 264), nullptr);
    window->AddChild(LabelledButton("cancel button", "Cancel", 340, 264), nullptr);
    return WriteAndRelease(window, ui / "qor_options.zub") && VideoPage(ui / "qor_options_video.zub") &&
           AudioPage(ui / "qor_options_audio.zub") && PrefsPage(ui / "qor_options_prefs.zub") &&
           ControlsPage(ui / "qor_options_controls.zub");
}
