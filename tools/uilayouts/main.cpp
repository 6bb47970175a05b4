// uilayouts <content folder>: builds the message box and the tooltip window
// with the toolkit's own classes and writes them as text layouts,
// "ui/qor_messagebox.zub" and "ui/qor_tooltip.zub". The buttons use the
// pictures texturemaker writes.
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"

#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>

namespace {

guiImage* Background(const zuColor& color) {
    guiImageParams params;
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.foreColor = color;
    return new guiImage(params);
}

guiButton* LabelledButton(const char* name, const char* label, float x, float y) {
    const char* files[4] = {"ui/common/button_normal.tga", "ui/common/button_rollover.tga",
                            "ui/common/button_clicked.tga", "ui/common/button_disabled.tga"};
    guiImageParams image;
    image.filename = files[0];
    image.size = guiVector(64, 24);
    image.foreColor = zuColor(1, 1, 1, 1);
    guiButton* button = new guiButton(name, guiVector(x, y), image);
    for (int s = 1; s < 4; ++s) {
        image.filename = files[s];
        button->SetStateImage(s, image);
    }
    guiTextParams text;
    text.text = label;
    text.font = "sans12";
    text.foreColor = zuColor(1, 1, 1, 1);
    // The pen on the baseline, roughly centred on the 64 x 24 slab.
    text.position = guiVector(32 - 4 * float(std::string(label).size()), 16);
    button->AddChild(new guiText(text), nullptr);
    return button;
}

bool Write(guiWindow& window, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::trunc);
    WriteLayoutText(out, window);
    return bool(out);
}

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uilayouts <content folder>\n");
        return 2;
    }
    const std::filesystem::path ui = std::filesystem::path(argv[1]) / "ui";
    std::error_code ec;
    std::filesystem::create_directories(ui, ec);
    const bool ok = MessageBoxLayout(ui / "qor_messagebox.zub") && TooltipLayout(ui / "qor_tooltip.zub");
    if (!ok) std::fprintf(stderr, "uilayouts: could not write the layouts\n");
    return ok ? 0 : 1;
}
