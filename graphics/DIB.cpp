/*
 * Loads BMP images into a zuDIB. The file-name, FILE* and stream entry points each read the rest
 * of their input into a byte string and pass it to LoadFromMemory. LoadFromMemory decodes the
 * bytes with DecodeBitmap and copies the header, bit depth, channel masks and pixels into the
 * object. A decode first clears the previous pixels and header, so a failed decode leaves the
 * image empty. If reading the input fails, the earlier image is left untouched.
 */
#include "graphics/DIB.h"

#include "framework/Log.h"
#include "framework/FileIO.h"

#include <cstring>
#include <istream>

zuDIB::~zuDIB() = default;

int zuDIB::GetWidth() const { return m_Info.width; }
// A BMP header height is negative for rows stored top-down, so the magnitude is returned: -64
// gives 64.
int zuDIB::GetHeight() const { return m_Info.height < 0 ? -m_Info.height : m_Info.height; }

void zuDIB::Clear() {
    FreePixels();
    m_BitsPerPixel = 0;
}

bool zuDIB::LoadFromMemory(const uint8_t* data, size_t size, bool fileOrder) {
    Clear();
    // The header is reset before decoding so that a failed load does not keep reporting the old
    // width and height.
    m_Info = zuBitmapInfo();
    zuBitmapData bmp;
    std::string error;
    if (!DecodeBitmap(data, size, fileOrder, bmp, error)) {
        // The name logged is whatever the last Load stored, even when the bytes came from memory
        // or a stream.
        g_Log.Log(0x102, "Unable to read bitmap '%s': %s.", m_FileName.c_str(), error.c_str());
        return false;
    }
    m_Info = bmp.info;
    m_BitsPerPixel = bmp.bitsPerPixel;
    m_RedMask = bmp.redMask;
    m_GreenMask = bmp.greenMask;
    m_BlueMask = bmp.blueMask;
    m_AlphaMask = bmp.alphaMask;
    // The buffer is sized to exactly the decoded byte count.
    m_Pixels = new uint8_t[bmp.pixels.size()];
    std::memcpy(m_Pixels, bmp.pixels.data(), bmp.pixels.size());
    return true;
}

bool zuDIB::LoadFromFile(FILE* file, int option) {
    std::string bytes;
    if (!ReadRest(file, bytes)) return false;
    // Any nonzero option becomes fileOrder.
    return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), option != 0);
}

bool zuDIB::LoadFromStream(std::istream& in, int option) {
    std::string bytes;
    if (!ReadRest(in, bytes)) return false;
    return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), option != 0);
}

bool zuDIB::Load(const char* fileName, int option) {
    // A null or empty name fails before m_FileName is touched.
    if (!fileName || !*fileName) return false;
    m_FileName = fileName;
    // A first try by name: the callers search on when the file is not here,
    // and the search reports a file found nowhere.
    if (!zuFileIO::FileExists(fileName)) return false;
    FILE* file = zuFileIO::Open(fileName, "rb");
    if (!file) return false;
    const bool ok = LoadFromFile(file, option);
    // The file is closed whether the load succeeded or not.
    std::fclose(file);
    return ok;
}
