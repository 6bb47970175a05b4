#include "tools/uilayouts/HudLayouts.h"

#include "gui/ImageGlyph.h"
#include "gui/Window.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "tools/uilayouts/Kit.h"

namespace {

// The panels' labels and meters: a cool light grey over the slate.
const zuColor kPale(0.85f, 0.88f, 0.92f, 1);

guiImage* Picture(const char* name, const guiVector& position, const guiVector& size, const zuColor& color) {
    guiImageParams params;
    params.position = position;
    params.size = size;
    params.foreColor = color;
    guiImage* image = new guiImage(params);
    image->SetName(name);
    return image;
}

// A group the size of the panel, the layout's root.
struct Root {
    Root(const char* name, const guiVector& size) : group(guiVector(0, 0), size) {
        group.AddRef();
        group.SetName(name);
    }
    guiGroup group;
};

// The selected machine: its picture, name, daily cost and "release".
bool EquipmentPanel(const std::filesystem::path& file) {
    Root root("equipment panel", guiVector(162, 172));
    root.group.AddChild(Background(kSlate), nullptr);
    // The name runs across the top, over the picture: "Dump Truck" is wider
    // than the room beside it.
    root.group.AddChild(TextLine("equipment name", "", 8, 4, 146, 20, "bar16m"), nullptr);
    root.group.AddChild(Picture("equipment preview", guiVector(8, 28), guiVector(64, 64), zuColor(1, 1, 1, 1)),
                        nullptr);
    root.group.AddChild(TextLine("daily cost", "", 80, 52, 74, 18, "sans12", kPale), nullptr);
    root.group.AddChild(LabelledButton("release", "Release", 49, 140), nullptr);
    return Write(root.group, file);
}

// The selected worker: his name, picture and daily cost, the name of a task
// over one row of four task cells, "release" and "go".
bool EmployeePanel(const std::filesystem::path& file) {
    Root root("employee panel", guiVector(162, 172));
    root.group.AddChild(Background(kSlate), nullptr);
    // The name runs across the top: a hand's full name is wider than the
    // room beside the picture.
    root.group.AddChild(TextLine("worker name", "", 8, 4, 146, 18), nullptr);
    root.group.AddChild(Picture("worker preview", guiVector(8, 24), guiVector(48, 48), zuColor(1, 1, 1, 1)), nullptr);
    root.group.AddChild(TextLine("daily cost", "", 64, 40, 90, 18, "sans12", kPale), nullptr);
    root.group.AddChild(TextLine("task name", "", 8, 76, 146, 18, "sans12", kPale), nullptr);
    guiTreeViewParams cells(1, 33, 4, {33, 33, 33, 33});
    cells.rowSelect = false;
    cells.position = guiVector(8, 96);
    cells.size = guiVector(146, 37);
    guiGlyph* grid = cells.CreateGlyph();
    grid->SetName("task grid");
    root.group.AddChild(grid, nullptr);
    root.group.AddChild(LabelledButton("release", "Release", 8, 140), nullptr);
    root.group.AddChild(LabelledButton("go", "Go", 90, 140), nullptr);
    return Write(root.group, file);
}

// The two order queues, each a line of text over a delivery meter.
bool ManagementPanel(const std::filesystem::path& file) {
    Root root("management panel", guiVector(162, 172));
    root.group.AddChild(Background(kSlate), nullptr);
    root.group.AddChild(TextLine("", "Equipment on order", 8, 8, 146, 18, "sans12", kPale), nullptr);
    root.group.AddChild(TextLine("Equipment Queue Text", "", 8, 28, 146, 36), nullptr);
    guiGroup* equipment = new guiGroup(guiVector(8, 68), guiVector(146, 8));
    equipment->AddChild(Picture("Equipment Meter", guiVector(0, 0), guiVector(0, 1, COORD_FRACTION), kPale), nullptr);
    root.group.AddChild(equipment, nullptr);
    root.group.AddChild(TextLine("", "Employees on order", 8, 88, 146, 18, "sans12", kPale), nullptr);
    root.group.AddChild(TextLine("Employee Queue Text", "", 8, 108, 146, 36), nullptr);
    guiGroup* employees = new guiGroup(guiVector(8, 148), guiVector(146, 8));
    employees->AddChild(Picture("Employee Meter", guiVector(0, 0), guiVector(0, 1, COORD_FRACTION), kPale), nullptr);
    root.group.AddChild(employees, nullptr);
    return Write(root.group, file);
}

// A catalogue cell: the picture filling it and, for orders, the count in
// its lower right corner.
bool Cell(const std::filesystem::path& file, const char* name, bool quantity) {
    Root root(name, guiVector(1, 1, COORD_FRACTION));
    root.group.AddChild(Picture("preview img", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), zuColor(1, 1, 1, 1)),
                        nullptr);
    if (quantity) root.group.AddChild(TextLine("queue quantity", "0", 44, 0, 18, 16, "sans12"), nullptr);
    return Write(root.group, file);
}

}  // namespace

bool GameMenuLayout(const std::filesystem::path& file) {
    guiWindow window("game menu", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(240, 220),
                     ALIGN_HCENTER | ALIGN_VCENTER);
    window.AddRef();
    window.SetNotes("The game menu: resume, save, load, options and exit game.");
    window.AddChild(Background(kSlate), nullptr);
    CaptionBand(window, "caption", "Game Menu");
    const struct {
        const char* name;
        const char* label;
    } buttons[] = {{"resume", "Resume"}, {"save", "Save"}, {"load", "Load"}, {"options", "Options"},
                   {"exit game", "Exit Game"}};
    float y = 40;
    for (const auto& b : buttons) {
        window.AddChild(LabelledButton(b.name, b.label, 60, y, 120, 26), nullptr);
        y += 34;
    }
    return Write(window, file);
}

bool HudPanelLayouts(const std::filesystem::path& ui) {
    return EquipmentPanel(ui / "qor_equipment_panel.zub") && ManagementPanel(ui / "qor_management_panel.zub") &&
           EmployeePanel(ui / "qor_employee_panel.zub") &&
           Cell(ui / "qor_equipment_cell.zub", "equipment cell", true) &&
           Cell(ui / "qor_employee_cell.zub", "employee cell", true) &&
           Cell(ui / "qor_structure_cell.zub", "structure cell", false);
}
