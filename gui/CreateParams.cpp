/*
 * Serialises glyph creation parameters and makes glyphs and parameter objects from them. Each kind
 * writes its own fields first and then the shared colour, name and position through the base
 * class. Every reader must take the fields in exactly its writer's order, because the reading
 * calls name no keys. A reader stops at the first field that fails and returns false, and the
 * fields after it keep their previous values. The registry maps a kind id to a creator, so a
 * loader can make an empty object of the right kind before calling its ReadText or ReadBinary.
 */
#include "gui/CreateParams.h"

#include "framework/StringUtil.h"
#include "framework/TextHelpers.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/text/Text.h"

#include <ostream>

namespace io = guiLayoutIO;

// Only the shared fields are copied and the kind-specific fields are left alone, so this works
// between objects of different kinds.
void guiCreateParams::Assign(const guiCreateParams& other) {
    name = other.name;
    foreColor = other.foreColor;
    position = other.position;
}

void guiCreateParams::WriteText(std::ostream& out) const {
    io::WriteColor(out, "_ForeColor", foreColor);
    io::WriteString(out, "_Name", name);
    io::WriteVector(out, "_Position", position);
}

bool guiCreateParams::ReadText(std::istream& in) {
    return io::ReadColor(in, foreColor) && io::ReadLine(in, name) && io::ReadVector(in, position);
}

void guiCreateParams::WriteBinary(zuBinaryStream& out) const {
    io::WriteColor(out, foreColor);
    io::WriteString(out, name);
    io::WriteVector(out, position);
}

bool guiCreateParams::ReadBinary(zuBinaryStream& in) {
    return io::ReadColor(in, foreColor) && io::ReadString(in, name) && io::ReadVector(in, position);
}

// --- image ----------------------------------------------------------------------

guiGlyph* guiImageParams::CreateGlyph() const { return new guiImage(*this); }

void guiImageParams::WriteText(std::ostream& out) const {
    io::WriteBool(out, "_Tiling", tiling);
    io::WriteString(out, "_Filename", filename);
    io::WriteVector(out, "_BufferWidth", bufferWidth);
    io::WriteVector(out, "_Size", size);
    io::WriteBool(out, "_Alpha", alpha);
    io::WriteBool(out, "_AlphaHitTesting", alphaHitTesting);
    io::WriteInt(out, "_Filtering", filtering);
    guiCreateParams::WriteText(out);
}

bool guiImageParams::ReadText(std::istream& in) {
    if (!io::ReadBool(in, tiling) || !io::ReadLine(in, filename) || !io::ReadVector(in, bufferWidth) ||
        !io::ReadVector(in, size) || !io::ReadBool(in, alpha))
        return false;
    // The loaded name is the collapsed form of what the file holds. Writing stores filename as it
    // currently is.
    filename = CollapsePath(filename);
    // Layouts older than LAYOUT_VERSION_ALPHA_HIT have no alphaHitTesting field, so the flag keeps
    // its prior value and the next number read is filtering. GetLayoutVersion must already give
    // the version of the file being read.
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ALPHA_HIT && !io::ReadBool(in, alphaHitTesting)) return false;
    return io::ReadInt(in, filtering) && guiCreateParams::ReadText(in);
}

// mipMapped is not among the written fields.
void guiImageParams::WriteBinary(zuBinaryStream& out) const {
    io::WriteBool(out, tiling);
    io::WriteString(out, filename);
    io::WriteVector(out, bufferWidth);
    io::WriteVector(out, size);
    io::WriteBool(out, alpha);
    // The flag is written regardless of version, so the output follows the reading order for
    // layouts at or above LAYOUT_VERSION_ALPHA_HIT.
    io::WriteBool(out, alphaHitTesting);
    io::WriteInt(out, filtering);
    guiCreateParams::WriteBinary(out);
}

bool guiImageParams::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadBool(in, tiling) || !io::ReadString(in, filename) || !io::ReadVector(in, bufferWidth) ||
        !io::ReadVector(in, size) || !io::ReadBool(in, alpha))
        return false;
    filename = CollapsePath(filename);
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ALPHA_HIT && !io::ReadBool(in, alphaHitTesting)) return false;
    return io::ReadInt(in, filtering) && guiCreateParams::ReadBinary(in);
}

// --- text -------------------------------------------------------------------------

guiGlyph* guiTextParams::CreateGlyph() const { return new guiText(*this); }

void guiTextParams::WriteText(std::ostream& out) const {
    io::WriteString(out, "_Font", font);
    // The text form reads each field as one line, so newlines are escaped on write and unescaped
    // on read. The binary form stores the string as it is.
    io::WriteString(out, "_Text", EscapeNewlines(text));
    guiCreateParams::WriteText(out);
}

bool guiTextParams::ReadText(std::istream& in) {
    if (!io::ReadLine(in, font) || !io::ReadLine(in, text)) return false;
    text = UnescapeNewlines(text);
    return guiCreateParams::ReadText(in);
}

void guiTextParams::WriteBinary(zuBinaryStream& out) const {
    io::WriteString(out, font);
    io::WriteString(out, text);
    guiCreateParams::WriteBinary(out);
}

bool guiTextParams::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadString(in, font) || !io::ReadString(in, text)) return false;
    return guiCreateParams::ReadBinary(in);
}

// --- text box --------------------------------------------------------------------

void guiTextBoxParams::WriteText(std::ostream& out) const {
    io::WriteString(out, "_Font", font);
    io::WriteVector(out, "_Size", size);
    // The text is escaped here as in guiTextParams, because a multi-line text must still fit on
    // one line.
    io::WriteString(out, "_Text", EscapeNewlines(text));
    io::WriteInt(out, "_Align", align);
    io::WriteBool(out, "_Scroll", scroll);
    io::WriteBool(out, "_Edit", edit);
    guiCreateParams::WriteText(out);
}

bool guiTextBoxParams::ReadText(std::istream& in) {
    if (!io::ReadLine(in, font) || !io::ReadVector(in, size) || !io::ReadLine(in, text) || !io::ReadInt(in, align) ||
        !io::ReadBool(in, scroll) || !io::ReadBool(in, edit))
        return false;
    text = UnescapeNewlines(text);
    return guiCreateParams::ReadText(in);
}

void guiTextBoxParams::WriteBinary(zuBinaryStream& out) const {
    io::WriteString(out, font);
    io::WriteVector(out, size);
    io::WriteString(out, text);
    io::WriteInt(out, align);
    io::WriteBool(out, scroll);
    io::WriteBool(out, edit);
    guiCreateParams::WriteBinary(out);
}

bool guiTextBoxParams::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadString(in, font) || !io::ReadVector(in, size) || !io::ReadString(in, text) ||
        !io::ReadInt(in, align) || !io::ReadBool(in, scroll) || !io::ReadBool(in, edit))
        return false;
    return guiCreateParams::ReadBinary(in);
}

// --- registry ----------------------------------------------------------------------

guiParamsRegistry& guiParamsRegistry::GetInstance() {
    // The registry is built on the first call and shared after that, so registrations made during
    // other static initialisation find it ready.
    static guiParamsRegistry registry;
    return registry;
}

void guiParamsRegistry::Register(int kind, guiParamsCreator creator) { m_Creators[kind] = std::move(creator); }

std::unique_ptr<guiCreateParams> guiParamsRegistry::Create(int kind) const {
    auto found = m_Creators.find(kind);
    // A registered but empty std::function counts as missing, because calling it would throw
    // std::bad_function_call.
    if (found == m_Creators.end() || !found->second) return nullptr;
    return found->second();
}

// These creators are meant to be passed to Register. Each returns a default object whose fields a
// later Read call fills.
std::unique_ptr<guiCreateParams> guiImageParamsCreator() { return std::make_unique<guiImageParams>(); }
std::unique_ptr<guiCreateParams> guiTextParamsCreator() { return std::make_unique<guiTextParams>(); }
std::unique_ptr<guiCreateParams> guiTextBoxParamsCreator() { return std::make_unique<guiTextBoxParams>(); }
