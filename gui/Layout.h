// Layout files (".zub"): a glyph tree in text ('T') or binary ('B') form,
// read through a registry of creators found by kind name or kind id.
#pragma once

#include "gui/Coord.h"

#include <iosfwd>
#include <string>

class guiGlyph;
class guiWindow;
class zuBinaryStream;
class zuTypeInfo;

// The versions at which keys were added.
constexpr float LAYOUT_VERSION_ID = 1.04f;
constexpr float LAYOUT_VERSION_TEXCOORDS = 1.06f;
constexpr float LAYOUT_VERSION_ALPHA_HIT = 1.11f;
// What our writers write.
constexpr float LAYOUT_VERSION_CURRENT = 1.11f;

// The version of the layout being read.
float* GetLayoutVersion();
// A proxy asks before it loads its file: false (logged once) when the load
// under way has embedded as many layouts as one load may.
bool TakeLayoutProxy();

class guiGlyphCreator {
public:
    virtual ~guiGlyphCreator() = default;
    virtual const zuTypeInfo* GetTypeInfo() const = 0;
    virtual guiGlyph* CreateAt(const guiVector& position, const guiVector& size) = 0;
    // Null when the data ran out or made no sense.
    virtual guiGlyph* CreateFromBinary(zuBinaryStream& in) = 0;
    virtual guiGlyph* CreateFromText(std::istream& in) = 0;
};

// Files the creator under its kind's id and name; the first one stays.
void RegisterGlyphCreator(guiGlyphCreator* creator);
guiGlyphCreator* FindCreatorByName(const std::string& name);
guiGlyphCreator* FindCreatorById(int id);
// Registers the toolkit's creators (done before the entry point; safe to repeat).
void RegisterGuiCreators();

// Reads one type tag, then that kind's body; null (logged) for an unknown tag
// or damaged data.
guiGlyph* CreateGlyphFromText(std::istream& in);
// Reads one kind id, then that kind's body; null (logged) for an unknown id
// or damaged data.
guiGlyph* CreateGlyphFromBinary(zuBinaryStream& in);

// Reads a layout file into an existing window; false (logged) when the file
// is missing, of no known form or damaged. A failed load leaves the window
// without children.
bool LoadLayoutIntoWindow(guiWindow* window, const std::string& fileName);
// A new tree from a layout file, or null.
guiGlyph* LoadGlyphFromLayout(const std::string& fileName);
// The same from an open stream holding a whole layout (form, version, root).
guiGlyph* LoadGlyphFromStream(std::istream& in);
// Reads the form and version and the body into the window (the root's tag or
// id is skipped).
bool LoadLayoutIntoWindowFromStream(guiWindow* window, std::istream& in);

// Writes a whole layout file of the current version.
void WriteLayoutText(std::ostream& out, guiGlyph& root);
void WriteLayoutBinary(std::ostream& out, guiGlyph& root);

// Reads a glyph's body with the creator's class and checks it: the creators
// of every kind build their glyphs this way.
template <class T>
T* ReadNewGlyph(std::istream& in) {
    T* glyph = new T();
    if (!glyph->ReadText(in)) {
        glyph->AddRef();
        glyph->Release();
        return nullptr;
    }
    return glyph;
}

template <class T>
T* ReadNewGlyph(zuBinaryStream& in) {
    T* glyph = new T();
    if (!glyph->ReadBinary(in)) {
        glyph->AddRef();
        glyph->Release();
        return nullptr;
    }
    return glyph;
}

// A creator for a kind whose class has a default constructor and a
// (position, size) constructor.
template <class T>
class guiCreatorOf : public guiGlyphCreator {
public:
    const zuTypeInfo* GetTypeInfo() const override { return &T::StaticType(); }
    guiGlyph* CreateAt(const guiVector& position, const guiVector& size) override { return new T(position, size); }
    guiGlyph* CreateFromBinary(zuBinaryStream& in) override { return ReadNewGlyph<T>(in); }
    guiGlyph* CreateFromText(std::istream& in) override { return ReadNewGlyph<T>(in); }
};
