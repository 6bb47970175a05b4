// One font rendered into a glyph texture for the characters 32 to 126: from a
// TrueType or Type 1 file through FreeType, or from a bitmap font file.
#pragma once

#include "graphics/GlyphTable.h"
#include "graphics/GraphicsObject.h"
#include "platform/d3d9/D3D9.h"

#include <iosfwd>
#include <string>
#include <vector>

class zuTexture;

enum { FONT_FREETYPE = 0, FONT_BITMAP = 1 };

// The device states text is drawn with, kept as a list of values: Capture
// reads the device's current values into it, Apply sets them.
struct zuFontStateBlock {
    enum Kind { RENDER, STAGE, SAMPLER };
    struct Entry {
        Kind kind;
        DWORD stage, type, value;
    };
    std::vector<Entry> entries;
    IDirect3DBaseTexture9* texture = nullptr;  // stage 0, not owned
    bool hasTexture = false;

    void Capture(IDirect3DDevice9* device);
    void Apply(IDirect3DDevice9* device) const;
};
enum { FONT_HINTING = 4 };

class zuFont : public zuGraphicsObject {
public:
    // A FreeType font of a face at a pixel size.
    zuFont(const char* name, int size, int flags);
    // A bitmap font file.
    zuFont(const char* fileName, int flags);
    ~zuFont() override;

    HRESULT InitDeviceObjects(IDirect3DDevice9* device);
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects();

    bool GetGlyphInfo(int character, float& left, float& top, float& right, float& bottom, float& width,
                      float& height, int& advance, int& bearingX, int& bearingY) const;
    bool LoadBitmapFont(const char* fileName, int mode);
    bool ReadBitmapFont(std::istream& in, int mode, std::string& error);

    zuTexture* GetTexture() const { return m_Texture; }
    const std::string& GetName() const { return m_Name; }
    int GetKind() const { return m_Kind; }
    int GetSize() const { return m_Size; }
    int GetLineHeight() const { return m_Glyphs.lineHeight; }
    int GetAscentOffset() const { return m_Glyphs.ascentOffset; }
    int GetDescent() const { return m_Glyphs.descent; }
    float GetGlyphScale() const { return m_Glyphs.glyphScale; }
    uint32_t GetTextureWidth() const { return m_Glyphs.textureWidth; }
    uint32_t GetTextureHeight() const { return m_Glyphs.textureHeight; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_VertexBuffer; }
    // Both hold the drawing states; the first is captured before drawing and
    // applied afterwards to restore what was there.
    zuFontStateBlock* GetSavedStateBlock() const { return m_SavedState; }
    zuFontStateBlock* GetDrawingStateBlock() const { return m_DrawingState; }

private:
    HRESULT RenderFreeTypeFont();
    void RecordDrawingState(zuFontStateBlock& block) const;

    std::string m_Name;
    int m_Kind = FONT_FREETYPE;
    int m_Size = 0;
    int m_Flags = 0;
    zuTexture* m_Texture = nullptr;  // owned
    IDirect3DVertexBuffer9* m_VertexBuffer = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    zuGlyphTable m_Glyphs;
    zuFontStateBlock* m_SavedState = nullptr;
    zuFontStateBlock* m_DrawingState = nullptr;
};
