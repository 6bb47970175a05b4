/*
 * Gives the base image its behaviour: its stream, file and save calls fail, and Load only records
 * the name. The pixel buffer it owns is freed on destruction. FlipRows rebuilds that buffer with
 * the rows reversed. The ReadRest helpers let derived readers take the rest of their input into
 * memory in 64 KiB blocks.
 */
#include "graphics/Image.h"

#include <cstring>
#include <istream>
#include <vector>

zuImage::~zuImage() { FreePixels(); }

bool zuImage::LoadFromStream(std::istream&, int) { return false; }
bool zuImage::LoadFromFile(FILE*, int) { return false; }
bool zuImage::Save(const char*, int) { return false; }

bool zuImage::Load(const char* fileName, int) {
    m_FileName = fileName ? fileName : "";
    return true;
}

void zuImage::FreePixels() {
    delete[] m_Pixels;
    m_Pixels = nullptr;
}

zuPixelFormatInfo zuImage::GetFormatInfo() const {
    zuPixelFormatInfo info;
    info.bitsPerPixel = m_BitsPerPixel;
    info.redMask = m_RedMask;
    info.greenMask = m_GreenMask;
    info.blueMask = m_BlueMask;
    info.alphaMask = m_AlphaMask;
    info.alphaBits = uint32_t(GetAlphaBits());
    return info;
}

void zuImage::FlipRows() {
    const int height = GetHeight();
    // GetHeight is 0 in this class, so only a derived image with pixels and at least two rows is
    // flipped.
    if (!m_Pixels || height < 2) return;
    const size_t row = size_t(GetWidth()) * (m_BitsPerPixel / 8);
    uint8_t* flipped = new uint8_t[row * height];
    // Row y goes to row height-1-y: with 3 rows, rows 0 and 2 swap and row 1 stays.
    for (int y = 0; y < height; ++y) std::memcpy(flipped + row * (height - 1 - y), m_Pixels + row * y, row);
    delete[] m_Pixels;
    m_Pixels = flipped;
}

bool zuImage::ReadRest(std::istream& in, std::string& bytes) {
    if (!in) return false;
    bytes.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return true;
    // Whole blocks at a time: a character at a time costs several times as
    // much on every picture loaded, the start-up splash among them.
    char block[65536];
    std::streamsize got;
    while ((got = buffer->sgetn(block, std::streamsize(sizeof(block)))) > 0) bytes.append(block, size_t(got));
    return true;
}

bool zuImage::ReadRest(FILE* file, std::string& bytes) {
    if (!file) return false;
    bytes.clear();
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, n);
    // Returns false on a read error, with whatever was read before it left in bytes.
    return !std::ferror(file);
}
