// The pieces the layouts are built from: backgrounds, labelled buttons, text
// lines, check boxes and sliders in the game's colours, and the writer.
#pragma once

#include "framework/Color.h"

#include <filesystem>

class guiButton;
class guiCheckBox;
class guiGlyph;
class guiImage;
class guiRectangle;
class guiSlider;
class guiWindow;

extern const zuColor kSlate;
extern const zuColor kBand;
extern const zuColor kCream;
extern const zuColor kBronze;
// The selected row of a list or grid: a cool blue that red, green and white
// text stay readable on.
extern const zuColor kSelection;

guiImage* Background(const zuColor& color);
guiButton* LabelledButton(const char* name, const char* label, float x, float y, float width = 64,
                          float height = 24, const char* labelName = nullptr);
bool Write(guiGlyph& window, const std::filesystem::path& file);
// A line of text centred in a strip across the whole width.
guiGlyph* CentredText(const char* name, const char* text, const char* font, float y, float height,
                      const zuColor& color);
// A line of read-only text in a box, left-aligned and vertically centred.
guiGlyph* TextLine(const char* name, const char* text, float x, float y, float width, float height = 20,
                   const char* font = "sans12", const zuColor& color = zuColor(0.96f, 0.93f, 0.82f, 1));
// The sunken, outlined box drawn under a line the player types into, one
// pixel round the text box's rectangle.
guiRectangle* EntryFrame(float x, float y, float width, float height);
// A 16 x 16 tick box: an empty well when off, a green tick when on.
guiCheckBox* TickBox(const char* name, float x, float y);
// A 96 x 24 tab of an option group with its label on it; the selected tab
// is lit.
guiCheckBox* Tab(const char* name, const char* label, float x, float y);
// A horizontal slider of the given width with a 12 x 20 thumb.
guiSlider* Slider(const char* name, float x, float y, float width);
// The caption band across the top of a panel, with the title in it.
void CaptionBand(guiWindow& window, const char* name, const char* title);
