// A string in a named font: one textured quad per character, in one colour,
// optionally wrapped at blanks and broken at line breaks, clipped to the
// clip rectangle with partly visible characters cut cleanly. Its position
// is the pen's start on the first line's baseline.
#pragma once

#include "framework/Color.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "gui/CreateParams.h"
#include "gui/Glyph.h"

#include <memory>

class zuFont;

class guiText : public guiGlyph {
public:
    // A caret place: the pen before a character (on the baseline), relative
    // to the text's origin; the flag tells a blank, or marks the end record.
    struct CaretRecord {
        int32_t x = 0;
        int32_t y = 0;
        bool flag = false;
    };

    guiText();
    explicit guiText(const guiTextParams& params);
    guiText(const guiVector& position, const guiVector& size);
    ~guiText() override;
#ifndef __SANITIZE_ADDRESS__
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);
#endif

    static zuTypeInfo& StaticType() { return guiTypes::Text(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Text(); }

    void Draw(uint8_t flag) override;
    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    guiVector GetSize() const override;
    Rect GetLocalRect() override;
    int GetPieceCount() override;
    Rect GetPieceRect(int index) override;
    bool IsPieceSpace(int index) override;
    bool IsPieceBreak(int index) override;
    void GetPieceInfo(int first, int count, guiPieceInfo* out) override;
    guiCreateParams* CreatePieceParams(int first, int last) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void InitDeviceObjects() override { RestoreDeviceObjects(); }
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool Update(guiUpdateContext& context) override;

    // Raises the capacity to twice the length when it is too small.
    void SetText(const std::string& text);
    void SetMaxChars(int32_t count);
    void SetFont(const std::string& font);
    void SetColor(const zuColor& color);
    void SetMultiLine(bool on) { m_MultiLine = on; }
    Rect Measure(const std::string& text);
    int CountLines();
    int GetCharIndexAt(const guiPoint& point);
    // Past the records: one shared record standing for no character.
    const CaretRecord& GetCharInfo(int index) const;
    static const CaretRecord& NoCharacter();

    const std::string& GetText() const { return m_Text; }
    const std::string& GetFont() const { return m_Font; }
    const zuColor& GetColor() const { return m_Color; }
    int32_t GetMaxChars() const { return m_MaxChars; }
    int32_t GetQuadCount() const { return m_QuadCount; }
    bool IsMultiLine() const { return m_MultiLine; }
    const std::vector<CaretRecord>& GetCharRecords() const { return m_CharRecords; }
    guiVector GetExtent() const { return m_Extent; }
    int32_t GetFirstVisible() const { return m_FirstVisible; }
    int32_t GetLastVisible() const { return m_LastVisible; }
    // The quads as last written, four corners each.
    const std::vector<VERTEX_SCRNPOS_DIFFUSE_UV>& GetWrittenVertices() const { return m_Written; }

private:
    struct CharLayout {
        int x = 0, y = 0, w = 0, h = 0;
        float uL = 0, uR = 0, vT = 0, vB = 0;
        int penX = 0, penY = 0;
        bool blank = true;
        int advance = 0;
    };
    // Lays the characters out from the origin inside the clip rectangle;
    // returns the final pen and counts the wraps that broke at a blank.
    Rect Measure(const char* text, size_t length);
    guiPoint LayOut(const guiPoint& origin, const Rect& clip, std::vector<CharLayout>& out, int& blankWraps);
    void Rebuild();
    void BindFontTexture();
    zuFont* Font() const;
    // Where each piece starts in the text; it runs to the next one's start.
    // Split once per text, as the compositor asks for each piece in turn. A
    // long text has tens of thousands: they are kept small.
    const std::vector<uint32_t>& Pieces() const;
    // The first character and the length of a valid piece.
    std::pair<size_t, size_t> PieceRange(size_t index) const;

    std::string m_Font = "system";
    std::string m_Text;
    std::vector<CaretRecord> m_CharRecords;
    int32_t m_MaxChars = 64;
    int32_t m_QuadCount = 0;
    zuGeometryHandle m_Vertices = 0;
    zuGeometryHandle m_Indices = 0;
    // Restored and not invalidated since: the buffers may be made.
    bool m_DeviceReady = false;
    zuColor m_Color;
    bool m_MultiLine = false;
    // Made by the first rebuild that writes quads, and again after a font change.
    std::unique_ptr<zuRenderState> m_RenderState;
    guiVector m_Extent;
    int32_t m_FirstVisible = -1;
    int32_t m_LastVisible = 0;
    std::vector<VERTEX_SCRNPOS_DIFFUSE_UV> m_Written;
    mutable std::vector<uint32_t> m_Pieces;
    mutable bool m_PiecesValid = false;
    // Made dirty while culled: rebuilt once in view again.
    bool m_RebuildPending = false;
};
