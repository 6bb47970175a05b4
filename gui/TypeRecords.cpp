/*
 * Defines one accessor per GUI kind, each returning a single record that names the kind, its id
 * and its base kind's record. The bases form a tree rooted at Glyph, for example CheckBox to
 * Button to Widget to Glyph.
 */
#include "gui/TypeRecords.h"

// The base argument is evaluated before the static is constructed, so the first call to any
// accessor builds its whole base chain first: calling Decorator() first builds Glyph, then Widget,
// then Decorator. A function-local static is built once, even under concurrent first calls, and
// the returned reference stays valid afterwards.
#define GUI_TYPE_RECORD(fn, name, id, base)   \
    zuTypeInfo& fn() {                        \
        static zuTypeInfo record(name, id, base); \
        return record;                        \
    }

namespace guiTypes {
// Glyph alone has no base record.
GUI_TYPE_RECORD(Glyph, "[Glyph]", GUIKIND_GLYPH, nullptr)
GUI_TYPE_RECORD(Image, "[Image]", GUIKIND_IMAGE, &Glyph())
GUI_TYPE_RECORD(Widget, "[Widget]", GUIKIND_WIDGET, &Glyph())
GUI_TYPE_RECORD(Decorator, "[Decorator]", GUIKIND_DECORATOR, &Widget())
GUI_TYPE_RECORD(Scrollable, "[Scrollable]", GUIKIND_SCROLLABLE, &Widget())
GUI_TYPE_RECORD(Background, "[Background]", GUIKIND_BACKGROUND, &Decorator())
GUI_TYPE_RECORD(Border, "[Border]", GUIKIND_BORDER, &Decorator())
GUI_TYPE_RECORD(Cursor, "[Cursor]", GUIKIND_CURSOR, &Widget())
GUI_TYPE_RECORD(DisplayBox, "[DisplayBox]", GUIKIND_DISPLAYBOX, &Scrollable())
GUI_TYPE_RECORD(TextBox, "[TextBox]", GUIKIND_TEXTBOX, &Widget())
GUI_TYPE_RECORD(Grid, "[Grid]", GUIKIND_GRID, &Scrollable())
GUI_TYPE_RECORD(ScrollBar, "[ScrollBar]", GUIKIND_SCROLLBAR, &Widget())
GUI_TYPE_RECORD(Button, "[Button]", GUIKIND_BUTTON, &Widget())
GUI_TYPE_RECORD(Window, "[Window]", GUIKIND_WINDOW, &Widget())
GUI_TYPE_RECORD(Slider, "[Slider]", GUIKIND_SLIDER, &Widget())
GUI_TYPE_RECORD(DropDown, "[DropDown]", GUIKIND_DROPDOWN, &Widget())
GUI_TYPE_RECORD(Lines, "[Lines]", GUIKIND_LINES, &Glyph())
GUI_TYPE_RECORD(ListBox, "[ListBox]", GUIKIND_LISTBOX, &Grid())
GUI_TYPE_RECORD(Caption, "[Caption]", GUIKIND_CAPTION, &Decorator())
GUI_TYPE_RECORD(Text, "[Text]", GUIKIND_TEXT, &Glyph())
GUI_TYPE_RECORD(Group, "[Group]", GUIKIND_GROUP, &Widget())
GUI_TYPE_RECORD(SplitFrame, "[SplitFrame]", GUIKIND_SPLITFRAME, &Widget())
GUI_TYPE_RECORD(CheckBox, "[CheckBox]", GUIKIND_CHECKBOX, &Button())
GUI_TYPE_RECORD(TreeView, "[TreeView]", GUIKIND_TREEVIEW, &Grid())
GUI_TYPE_RECORD(Proxy, "[Proxy]", GUIKIND_PROXY, &Glyph())
GUI_TYPE_RECORD(Placeholder, "[Placeholder]", GUIKIND_PLACEHOLDER, &Widget())
GUI_TYPE_RECORD(OptionGroup, "[OptionGroup]", GUIKIND_OPTIONGROUP, &Widget())
GUI_TYPE_RECORD(Scroller, "[Scroller]", GUIKIND_SCROLLER, &Decorator())
GUI_TYPE_RECORD(Rectangle, "[Rectangle]", GUIKIND_RECTANGLE, &Glyph())
}  // namespace guiTypes
