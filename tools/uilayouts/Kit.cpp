/*
 * Holds the shared building blocks of every layout: the panel colours, the factories for images,
 * buttons, text boxes, frames, check boxes and sliders, and the writer. Each factory fills a
 * parameters struct or constructs a widget, names it and returns it allocated with new, for the
 * caller to hand to a parent with AddChild. CaptionBand is the one helper that adds children
 * itself, a band image then a CentredText title. Write then streams a finished root, with all its
 * children, to one file.
 */
#include "tools/uilayouts/Kit.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/layout/Rectangle.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/TextBox.h"

#include <fstream>
#include <string>

// Opaque: nothing behind a panel may show through it.
const zuColor kSlate(0.08f, 0.1f, 0.14f, 1);
// The only colour here with alpha below one.
const zuColor kSelection(0.3f, 0.42f, 0.58f, 0.75f);
// The message box in main.cpp spells out these same values instead of using kBand.
const zuColor kBand(0.2f, 0.3f, 0.45f, 1);
// Kit.h repeats these values as TextLine's default colour, so a change here must be made there
// too.
const zuColor kCream(0.96f, 0.93f, 0.82f, 1);
const zuColor kBronze(0.75f, 0.54f, 0.29f, 1);

// A line of text centred in a strip across the whole width.
guiGlyph* CentredText(const char* name, const char* text, const char* font, float y, float height,
                      const zuColor& color) {
    guiTextBoxParams params;
    params.name = name;
    params.text = text;
    params.font = font;
    params.position = guiVector(0, y);
    // The width is a fraction of the parent and the height is in pixels, so the strip spans any
    // parent at a fixed height.
    params.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(height, COORD_PIXELS));
    params.align = ALIGN_HCENTER | ALIGN_VCENTER;
    params.edit = false;
    params.scroll = false;
    params.foreColor = color;
    return params.CreateGlyph();
}


// No position is set, and the size fills the parent; the callers add it as their first child.
guiImage* Background(const zuColor& color) {
    guiImageParams params;
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.foreColor = color;
    return new guiImage(params);
}

guiButton* LabelledButton(const char* name, const char* label, float x, float y, float width,
                          float height, const char* labelName) {
    // Indexed by button state: 0 normal, then rollover, clicked and disabled.
    const char* files[4] = {"ui/common/button_normal.tga", "ui/common/button_rollover.tga",
                            "ui/common/button_clicked.tga", "ui/common/button_disabled.tga"};
    guiImageParams image;
    image.filename = files[0];
    image.size = guiVector(width, height);
    image.foreColor = zuColor(1, 1, 1, 1);
    guiButton* button = new guiButton(name, guiVector(x, y), image);
    // State 0 already came with the constructor, so only states 1 to 3 are set here.
    for (int s = 1; s < 4; ++s) {
        image.filename = files[s];
        button->SetStateImage(s, image);
    }
    guiTextParams text;
    text.text = label;
    text.font = "sans12";
    text.foreColor = zuColor(1, 1, 1, 1);
    // The pen on the baseline, roughly centred on the slab.
    text.position = guiVector(width / 2 - 4 * float(std::string(label).size()), height / 2 + 4);
    guiText* words = new guiText(text);
    // A name lets a caller find the label later, as with the events window's "ok label".
    if (labelName) words->SetName(labelName);
    button->AddChild(words, nullptr);
    return button;
}

bool Write(guiGlyph& window, const std::filesystem::path& file) {
    // Truncates any earlier layout; the result is false if opening or any write left the stream
    // failed.
    std::ofstream out(file, std::ios::trunc);
    WriteLayoutText(out, window);
    return bool(out);
}


guiGlyph* TextLine(const char* name, const char* text, float x, float y, float width, float height, const char* font,
                   const zuColor& color) {
    guiTextBoxParams params;
    params.name = name;
    params.text = text;
    params.font = font;
    params.position = guiVector(x, y);
    params.size = guiVector(width, height);
    params.align = ALIGN_LEFT | ALIGN_VCENTER;
    params.edit = false;
    params.scroll = false;
    params.foreColor = color;
    return params.CreateGlyph();
}

guiRectangle* EntryFrame(float x, float y, float width, float height) {
    // For example, a text box at (10, 20) sized 100 x 18 gets a frame at (9, 19) sized 102 x 20.
    guiRectangle* frame = new guiRectangle(guiVector(x - 1, y - 1), guiVector(width + 2, height + 2));
    frame->SetFillColor(zuColor(0.03f, 0.04f, 0.06f, 1));
    frame->SetBorderColor(zuColor(0.45f, 0.5f, 0.6f, 1));
    frame->SetBorderWidth(1);
    return frame;
}

namespace {

// A check box of the given size whose state pictures are `files` (normal,
// rollover, ticked, disabled).
guiCheckBox* CheckBoxOf(const char* name, float x, float y, float width, float height, const char* const files[4]) {
    guiCheckBox* box = new guiCheckBox(guiVector(x, y), guiVector(width, height));
    box->SetName(name);
    guiImageParams image;
    image.size = guiVector(width, height);
    image.foreColor = zuColor(1, 1, 1, 1);
    // Starts at 0, unlike LabelledButton: the check box constructor takes no picture.
    for (int s = 0; s < 4; ++s) {
        image.filename = files[s];
        box->SetStateImage(s, image);
    }
    return box;
}

}  // namespace

guiCheckBox* TickBox(const char* name, float x, float y) {
    const char* const files[4] = {"ui/common/tick_off.tga", "ui/common/tick_over.tga", "ui/common/tick_on.tga",
                                  "ui/common/tick_disabled.tga"};
    return CheckBoxOf(name, x, y, 16, 16, files);
}

guiCheckBox* Tab(const char* name, const char* label, float x, float y) {
    const char* const files[4] = {"ui/common/tab_normal.tga", "ui/common/tab_rollover.tga",
                                  "ui/common/tab_selected.tga", "ui/common/tab_disabled.tga"};
    guiCheckBox* tab = CheckBoxOf(name, x, y, 96, 24, files);
    guiTextParams text;
    text.text = label;
    text.font = "sans12";
    text.foreColor = kCream;
    // The pen on the baseline, roughly centred on the tab.
    text.position = guiVector(48 - 3.5f * float(std::string(label).size()), 16);
    tab->AddChild(new guiText(text), nullptr);
    return tab;
}

guiSlider* Slider(const char* name, float x, float y, float width) {
    guiImageParams thumb;
    thumb.filename = "ui/common/button_normal.tga";
    thumb.size = guiVector(12, 20);
    thumb.foreColor = zuColor(1, 1, 1, 1);
    guiSlider* slider = new guiSlider(thumb, true);
    slider->SetName(name);
    slider->SetPosition(guiVector(x, y));
    slider->SetSize(guiVector(width, 20));
    // The ends sit half a thumb in from each side and at half the height, so on a 200 wide slider
    // the thumb's centre runs from 6 to 194.
    slider->SetEndPoints(guiVector(6, 10), guiVector(width - 6, 10));
    return slider;
}

// Band and title are both 28 pixels tall from the top, so the title centres within the band.
void CaptionBand(guiWindow& window, const char* name, const char* title) {
    guiImageParams band;
    band.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(28, COORD_PIXELS));
    band.foreColor = kBand;
    window.AddChild(new guiImage(band), nullptr);
    window.AddChild(CentredText(name, title, "bar16m", 0, 28, zuColor(1, 0.9f, 0.5f, 1)), nullptr);
}
