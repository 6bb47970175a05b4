/*
 * Reads and writes TGA images for the image layer. Each load gathers the bytes it can reach (the
 * rest of a stream, a binary stream read in 64 KiB chunks, or a whole file) and hands them to
 * LoadFromMemory, which decodes them through DecodeTarga with the reader that path allows. Stream
 * loads then seek to just past the image. Writes go through EncodeTarga, with a footer for files
 * and none for binary streams. A failed load leaves no header, so the size getters report 0.
 */
#include "graphics/Targa.h"

#include "framework/Log.h"
#include "framework/BinaryStream.h"
#include "framework/FileIO.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <istream>

zuTarga::zuTarga() = default;
zuTarga::~zuTarga() = default;

int zuTarga::GetWidth() const { return m_Header ? m_Header->width : 0; }
int zuTarga::GetHeight() const { return m_Header ? m_Header->height : 0; }
// For example, a descriptor of 0x28 gives 8 alpha bits.
int zuTarga::GetAlphaBits() const { return m_Header ? (m_Header->descriptor & 0x1F) : 0; }
int zuTarga::GetPixelDepth() const { return m_Header ? m_Header->pixelDepth : 0; }

void zuTarga::Clear() {
    FreePixels();
    m_Header.reset();
}

void zuTarga::SetPixels(const zuTargaHeader& header, const uint8_t* pixels) {
    Clear();
    m_Header = std::make_unique<zuTargaHeader>(header);
    m_BitsPerPixel = header.pixelDepth;
    m_Pixels = new uint8_t[GetPixelBytes()];
    std::memcpy(m_Pixels, pixels, GetPixelBytes());
}

bool zuTarga::LoadFromMemory(const uint8_t* data, size_t size, zuTargaReader reader, size_t* consumed) {
    // Clearing first means a failed decode leaves the image empty, not half-replaced.
    Clear();
    auto header = std::make_unique<zuTargaHeader>();
    std::vector<uint8_t> pixels;
    size_t used = 0;
    std::string error;
    if (!DecodeTarga(data, size, reader, *header, pixels, used, error)) {
        g_Log.Log(0x102, "Unable to read TGA '%s': %s.", m_FileName.c_str(), error.c_str());
        return false;
    }
    m_Header = std::move(header);
    // The decoded bytes are copied into a new[] buffer, which m_Pixels then holds.
    m_Pixels = new uint8_t[pixels.size()];
    std::memcpy(m_Pixels, pixels.data(), pixels.size());
    m_BitsPerPixel = m_Header->pixelDepth;
    if (m_BitsPerPixel == 16) {
        // 16-bit TGA pixels are 1:5:5:5; wide masks would read them as black.
        m_RedMask = 0x7C00;
        m_GreenMask = 0x03E0;
        m_BlueMask = 0x001F;
        m_AlphaMask = 0x8000;
    } else {
        // Other depths use 8-bit channels in a 32-bit word, with alpha in the top byte.
        m_RedMask = 0x00FF0000;
        m_GreenMask = 0x0000FF00;
        m_BlueMask = 0x000000FF;
        m_AlphaMask = 0xFF000000;
    }
    if (consumed) *consumed = used;
    return true;
}

bool zuTarga::LoadFromBytes(std::istream& in, zuTargaReader reader) {
    if (!in) {
        Clear();
        return false;
    }
    // tellg gives -1 when the position is unknown; the stream is then left wherever reading
    // stopped.
    const std::streampos start = in.tellg();
    std::string bytes;
    ReadRest(in, bytes);
    size_t used = 0;
    const bool ok = LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reader, &used);
    // Leave the stream just after the image, for whatever follows it.
    in.clear();
    // Reading to the end sets the fail state, and seekg does nothing on a failed stream, hence the
    // clear; a failed decode returns to the start.
    if (start != std::streampos(-1)) in.seekg(start + std::streamoff(ok ? used : 0));
    return ok;
}

bool zuTarga::LoadFromStream(std::istream& in, int) { return LoadFromBytes(in, zuTargaReader::Stream); }
// Uses the binary-stream reader, the only one that takes type 23.
bool zuTarga::LoadFromBinaryStream(zuBinaryStream& in) {
    // Take what is left in chunks; a short read still tells by the position
    // how much it got.
    const int64_t start = in.Tell();
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const int64_t at = in.Tell();
        const bool full = in.ReadBytes(chunk, int(sizeof(chunk)));
        const int64_t got = full ? int64_t(sizeof(chunk)) : in.Tell() - at;
        if (got > 0) bytes.append(chunk, size_t(got));
        // When Tell fails, progress cannot be measured, so reading stops after one chunk.
        if (!full || at < 0) break;
    }
    size_t used = 0;
    const bool ok = LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   zuTargaReader::BinaryStream, &used);
    if (start >= 0) in.Seek(start + int64_t(ok ? used : 0));
    return ok;
}

bool zuTarga::LoadFromFile(FILE* file, int) {
    std::string bytes;
    // A failed read also empties the image.
    if (!ReadRest(file, bytes)) {
        Clear();
        return false;
    }
    // The file reader takes neither grey type 3 nor 8-bit pixels.
    return LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), zuTargaReader::File);
}

bool zuTarga::Load(const char* fileName, int option) {
    m_FileName = fileName ? fileName : "";
    std::string lower = m_FileName;
    // The lower-cased name is used both for the check and for opening; m_FileName keeps the
    // caller's case for log messages.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // "x.TGA" passes, but "x.tga.bak" is refused.
    if (lower.size() < 3 || lower.compare(lower.size() - 3, 3, "tga") != 0) return false;
    // A first try by name: the callers search on when the file is not here,
    // and the search reports a file found nowhere.
    if (!zuFileIO::FileExists(lower.c_str())) return false;
    FILE* file = zuFileIO::Open(lower.c_str(), "rb");
    if (!file) return false;
    const bool ok = LoadFromFile(file, option);
    std::fclose(file);
    return ok;
}

bool zuTarga::WriteToFile(FILE* file) {
    if (!file || !m_Header) return false;
    // With no pixels, only the header and the footer are written.
    const std::vector<uint8_t> bytes = EncodeTarga(*m_Header, m_Pixels, m_Pixels ? GetPixelBytes() : 0, false, true);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool zuTarga::Save(const char* fileName, int) {
    if (!m_Header) return false;
    FILE* file = zuFileIO::Open(fileName, "wb");
    if (!file) return false;
    const bool ok = WriteToFile(file);
    // The close result counts because fclose flushes buffered bytes, which can still fail.
    const bool closed = std::fclose(file) == 0;
    return ok && closed;
}

bool zuTarga::SaveToStream(zuBinaryStream& out, bool compress) {
    if (!m_Header) return false;
    const std::vector<uint8_t> bytes = EncodeTarga(*m_Header, m_Pixels, m_Pixels ? GetPixelBytes() : 0, compress, false);
    out.WriteBytes(bytes.data(), int(bytes.size()));
    return true;
}
