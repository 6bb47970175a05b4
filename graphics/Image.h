// A decoded image in memory: rows top row first, tightly packed, with their
// depth and channel masks. zuTarga and zuDIB read the game's image files.
#pragma once

#include "graphics/GraphicsObject.h"
#include "graphics/PixelConverter.h"

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>

class zuImage : public zuGraphicsObject {
public:
    zuImage() = default;
    ~zuImage() override;
    zuImage(const zuImage&) = delete;
    zuImage& operator=(const zuImage&) = delete;

    virtual bool LoadFromStream(std::istream& in, int option = 0);
    virtual bool LoadFromFile(FILE* file, int option = 0);
    // The base stores the name and reports success.
    virtual bool Load(const char* fileName, int option = 0);
    virtual bool Save(const char* fileName, int flag = 0);
    virtual int GetHeight() const { return 0; }
    virtual int GetWidth() const { return 0; }
    virtual int GetAlphaBits() const { return 0; }

    const std::string& GetFileName() const { return m_FileName; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetPixels() { return m_Pixels; }
    uint32_t GetBitsPerPixel() const { return m_BitsPerPixel; }
    size_t GetPixelBytes() const { return size_t(GetWidth()) * GetHeight() * (m_BitsPerPixel / 8); }
    // The image's own format description (depth, masks, alpha bits).
    zuPixelFormatInfo GetFormatInfo() const;

    // Reverses the order of the rows (the terrain wants its bottom row first).
    void FlipRows();
    void FlipVertical() { FlipRows(); }

protected:
    void FreePixels();
    // Reads what is left of a stream or file into memory.
    static bool ReadRest(std::istream& in, std::string& bytes);
    static bool ReadRest(FILE* file, std::string& bytes);

    std::string m_FileName;
    uint8_t* m_Pixels = nullptr;  // owned, new[]
    uint32_t m_BitsPerPixel = 0;
    uint32_t m_RedMask = 0;
    uint32_t m_GreenMask = 0;
    uint32_t m_BlueMask = 0;
    uint32_t m_AlphaMask = 0;
};
