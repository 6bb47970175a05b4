// Reading the child references of layout blocks: a flag and, when set, the
// child's index ("Key true 2" in text, a byte and an int in binary).
#pragma once

#include "gui/Glyph.h"
#include "gui/LayoutIO.h"

#include <istream>

namespace guiChildRef {

inline bool Read(std::istream& in, bool& has, int32_t& index) {
    index = -1;
    if (!guiLayoutIO::ReadBool(in, has)) return false;
    if (has && !(in >> index)) {
        guiLayoutIO::Error("a child index was expected");
        return false;
    }
    return true;
}

inline bool Read(zuBinaryStream& in, bool& has, int32_t& index) {
    index = -1;
    return guiLayoutIO::ReadBool(in, has) && (!has || guiLayoutIO::ReadInt(in, index));
}

// The child with that index and kind, or null when the reference is unset;
// false (logged) when the glyph has no such child.
template <class T>
bool Bind(guiGlyph& parent, bool has, int32_t index, T*& out) {
    out = nullptr;
    if (!has) return true;
    out = index >= 0 && index < parent.GetChildCount() ? guiCast<T>(parent.GetChild(index)) : nullptr;
    if (!out) guiLayoutIO::Error("a layout names a child it does not have");
    return out != nullptr;
}

}  // namespace guiChildRef
