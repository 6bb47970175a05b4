// Creation parameters: a description of a glyph to be made (name, colour,
// position and what its kind needs), with text and binary forms, and a
// registry that rebuilds them from a kind id found in a file.
#pragma once

#include "framework/Color.h"
#include "gui/Coord.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

class guiGlyph;
class zuBinaryStream;

enum { PARAMS_IMAGE = 1, PARAMS_TEXT = 2, PARAMS_TEXTBOX = 3, PARAMS_TREEVIEW = 4, PARAMS_SCROLLBAR = 5 };

class guiCreateParams {
public:
    guiCreateParams() = default;
    guiCreateParams(const guiCreateParams&) = default;
    guiCreateParams& operator=(const guiCreateParams&) = default;
    virtual ~guiCreateParams() = default;

    virtual int GetKind() const = 0;
    // A new glyph owned by the caller, or null.
    virtual guiGlyph* CreateGlyph() const { return nullptr; }
    virtual guiCreateParams* Clone() const { return nullptr; }
    virtual void WriteText(std::ostream& out) const;
    // False when the data ran out (logged).
    virtual bool ReadText(std::istream& in);
    virtual void WriteBinary(zuBinaryStream& out) const;
    virtual bool ReadBinary(zuBinaryStream& in);

    // Copies name, colour and position.
    void Assign(const guiCreateParams& other);

    std::string name;
    zuColor foreColor;
    guiVector position;
};

class guiImageParams : public guiCreateParams {
public:
    int GetKind() const override { return PARAMS_IMAGE; }
    guiGlyph* CreateGlyph() const override;
    guiCreateParams* Clone() const override { return new guiImageParams(*this); }
    void WriteText(std::ostream& out) const override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) const override;
    bool ReadBinary(zuBinaryStream& in) override;

    std::string filename;
    guiVector size;
    bool tiling = false;
    guiVector bufferWidth;
    bool alpha = false;
    bool alphaHitTesting = false;
    int32_t filtering = 0;
    bool mipMapped = false;  // copied, never stored
};

class guiTextParams : public guiCreateParams {
public:
    int GetKind() const override { return PARAMS_TEXT; }
    guiGlyph* CreateGlyph() const override;
    guiCreateParams* Clone() const override { return new guiTextParams(*this); }
    void WriteText(std::ostream& out) const override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) const override;
    bool ReadBinary(zuBinaryStream& in) override;

    std::string text;
    std::string font = "system";
};

// Makes a text box (defined with the text box).
class guiTextBoxParams : public guiCreateParams {
public:
    int GetKind() const override { return PARAMS_TEXTBOX; }
    guiGlyph* CreateGlyph() const override;
    guiCreateParams* Clone() const override { return new guiTextBoxParams(*this); }
    void WriteText(std::ostream& out) const override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) const override;
    bool ReadBinary(zuBinaryStream& in) override;

    std::string text;
    std::string font = "system";
    guiVector size;
    int32_t align = 9;
    bool scroll = true;
    bool edit = true;
};

typedef std::function<std::unique_ptr<guiCreateParams>()> guiParamsCreator;

class guiParamsRegistry {
public:
    static guiParamsRegistry& GetInstance();
    // Replaces any earlier creator of the kind.
    void Register(int kind, guiParamsCreator creator);
    // Empty when no creator has the kind.
    std::unique_ptr<guiCreateParams> Create(int kind) const;

private:
    std::map<int, guiParamsCreator> m_Creators;
};

std::unique_ptr<guiCreateParams> guiImageParamsCreator();
std::unique_ptr<guiCreateParams> guiTextParamsCreator();
std::unique_ptr<guiCreateParams> guiTextBoxParamsCreator();
