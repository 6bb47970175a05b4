/*
 * Keeps a scrollable's cached positions in step with its content, and writes and reads the
 * creation parameters of scroll bars in a text form and a binary form. The step and apply methods
 * wrap the content's virtual scrolling calls, so the cached fraction always holds what the content
 * reported or was last given. Both forms store the size, then the four picture stems, then the
 * base creation parameters, in the same order.
 */
#include "gui/layout/Scrollable.h"

#include "gui/LayoutIO.h"

#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

// The content decides how far a step goes and where it stops at either end, so the position is
// read back from it rather than computed here.
float guiScrollable::StepVertical(int steps) {
    ScrollVertical(steps);
    m_VerticalPos = GetVerticalPos();
    return m_VerticalPos;
}

float guiScrollable::StepHorizontal(int steps) {
    ScrollHorizontal(steps);
    m_HorizontalPos = GetHorizontalPos();
    return m_HorizontalPos;
}

// The requested value is cached as given, not read back: a content that clamps the value, or that
// keeps the base GetVerticalPos returning 0, still caches the value passed in.
void guiScrollable::ApplyVerticalPos(float pos) {
    SetVerticalPos(pos);
    m_VerticalPos = pos;
}

void guiScrollable::ApplyHorizontalPos(float pos) {
    SetHorizontalPos(pos);
    m_HorizontalPos = pos;
}

// --- parameters ------------------------------------------------------------------

// The text form puts the first stem after the key and each further stem on a
// line of its own, so a stem may hold blanks and may be empty.
void guiScrollBarParams::WriteText(std::ostream& out) const {
    // The base name is not written, so only the four stems travel, and an empty stem is written as
    // an empty line.
    io::WriteVector(out, "_Size", size);
    out << "_Bitmap " << bitmapSet.upArrow << '\n'
        << bitmapSet.downArrow << '\n'
        << bitmapSet.sliderStem << '\n'
        << bitmapSet.backStem << '\n';
    guiCreateParams::WriteText(out);
}

bool guiScrollBarParams::ReadText(std::istream& in) {
    // ReadLine takes the rest of the _Bitmap line as the first stem; the other three stems are
    // read as whole raw lines.
    if (!io::ReadVector(in, size) || !io::ReadLine(in, bitmapSet.upArrow)) return false;
    for (std::string* stem : {&bitmapSet.downArrow, &bitmapSet.sliderStem, &bitmapSet.backStem}) {
        if (!std::getline(in, *stem)) {
            io::Error("a scroll bar picture name was expected");
            return false;
        }
        // A carriage return left by CRLF line ends is dropped, so a stem read back matches the one
        // that was written.
        if (!stem->empty() && stem->back() == '\r') stem->pop_back();
    }
    return guiCreateParams::ReadText(in);
}

void guiScrollBarParams::WriteBinary(zuBinaryStream& out) const {
    io::WriteVector(out, size);
    io::WriteString(out, bitmapSet.upArrow);
    io::WriteString(out, bitmapSet.downArrow);
    io::WriteString(out, bitmapSet.sliderStem);
    io::WriteString(out, bitmapSet.backStem);
    guiCreateParams::WriteBinary(out);
}

bool guiScrollBarParams::ReadBinary(zuBinaryStream& in) {
    // The && chain stops at the first field that fails, and the fields read before it stay
    // overwritten.
    return io::ReadVector(in, size) && io::ReadString(in, bitmapSet.upArrow) &&
           io::ReadString(in, bitmapSet.downArrow) && io::ReadString(in, bitmapSet.sliderStem) &&
           io::ReadString(in, bitmapSet.backStem) && guiCreateParams::ReadBinary(in);
}

// Makes an empty params object of this kind for a reader to fill.
std::unique_ptr<guiCreateParams> guiScrollBarParamsCreator() { return std::make_unique<guiScrollBarParams>(); }
