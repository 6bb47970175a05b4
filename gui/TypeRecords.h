// The kind records of the GUI classes: bracketed name, kind id and base kind.
// The names are the type tags of text layouts, the ids those of binary ones.
#pragma once

#include "framework/TypeInfo.h"

enum {
    GUIKIND_GLYPH = 0,
    GUIKIND_IMAGE = 1,
    GUIKIND_BACKGROUND = 2,
    GUIKIND_BORDER = 3,
    GUIKIND_CURSOR = 4,
    GUIKIND_DISPLAYBOX = 5,
    GUIKIND_TEXTBOX = 6,
    GUIKIND_GRID = 7,
    GUIKIND_SCROLLBAR = 8,
    GUIKIND_BUTTON = 9,
    GUIKIND_WINDOW = 10,
    // 11 belongs to no kind.
    GUIKIND_SLIDER = 12,
    GUIKIND_DROPDOWN = 13,
    GUIKIND_LINES = 14,
    GUIKIND_LISTBOX = 15,
    GUIKIND_WIDGET = 16,
    GUIKIND_DECORATOR = 17,
    GUIKIND_SCROLLABLE = 18,
    GUIKIND_CAPTION = 19,
    GUIKIND_TEXT = 20,
    GUIKIND_GROUP = 21,
    GUIKIND_SPLITFRAME = 22,
    GUIKIND_CHECKBOX = 23,
    GUIKIND_TREEVIEW = 24,
    GUIKIND_PROXY = 25,
    GUIKIND_PLACEHOLDER = 26,
    GUIKIND_OPTIONGROUP = 27,
    GUIKIND_SCROLLER = 28,
    GUIKIND_RECTANGLE = 29,
};

// Each record is made on first use, after its base.
namespace guiTypes {
zuTypeInfo& Glyph();
zuTypeInfo& Image();
zuTypeInfo& Background();
zuTypeInfo& Border();
zuTypeInfo& Cursor();
zuTypeInfo& DisplayBox();
zuTypeInfo& TextBox();
zuTypeInfo& Grid();
zuTypeInfo& ScrollBar();
zuTypeInfo& Button();
zuTypeInfo& Window();
zuTypeInfo& Slider();
zuTypeInfo& DropDown();
zuTypeInfo& Lines();
zuTypeInfo& ListBox();
zuTypeInfo& Widget();
zuTypeInfo& Decorator();
zuTypeInfo& Scrollable();
zuTypeInfo& Caption();
zuTypeInfo& Text();
zuTypeInfo& Group();
zuTypeInfo& SplitFrame();
zuTypeInfo& CheckBox();
zuTypeInfo& TreeView();
zuTypeInfo& Proxy();
zuTypeInfo& Placeholder();
zuTypeInfo& OptionGroup();
zuTypeInfo& Scroller();
zuTypeInfo& Rectangle();
}  // namespace guiTypes
