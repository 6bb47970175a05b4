// The model file container.
#include "models/format/qmFile.h"

#include "framework/FileIO.h"
#include "platform/win32/Win32.h"

#include <cstdarg>
#include <cstdlib>
#include <algorithm>
#include <cstring>

namespace {

// A modal box over the active window; the call blocks until the box is dismissed.
void ShowError(const char* text) { MessageBoxA(GetActiveWindow(), text, "Error", MB_OK); }

// Assembles the value little-endian whatever the host order; bytes 1,0,0,0 give 1.
uint32_t LoadLE32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void StoreLE32(unsigned char* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

}  // namespace

qmFile::qmFile() = default;

qmFile::~qmFile() { Close(); }

// Also clears m_CutShort so the next file starts with no early-end flag. The mode, name, indent,
// header fields and m_MemoryCopy are left as they were.
void qmFile::Close() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    std::free(m_WriteBuffer);
    m_WriteBuffer = nullptr;
    m_WriteSize = 0;
    m_Size = 0;
    m_CutShort = false;
}

// Measures the length by seeking to the end. m_Size stays 0 if the seek fails or the stream is
// empty; BytesLeft then reports 0 and Fits rejects any nonzero count.
void qmFile::Attach(FILE* stream, int32_t mode, const char* name) {
    Close();
    m_File = stream;
    m_Mode = mode;
    m_FileName = name ? name : "";
    m_Size = 0;
    if (m_File && std::fseek(m_File, 0, SEEK_END) == 0) {
        long end = std::ftell(m_File);
        if (end > 0) m_Size = end;
        std::fseek(m_File, 0, SEEK_SET);
    }
}

bool qmFile::Open(const char* name, int32_t mode) {
    if (!name || !*name) return false;
    Close();
    m_Mode = mode;
    m_FileName = name;
    // The mode and name are stored before this check, so a rejected mode still leaves them set.
    if (mode != MODE_BINARY && mode != MODE_TEXT) return false;
    FILE* stream = zuFileIO::Open(name, mode == MODE_BINARY ? "rb" : "rt");
    if (!stream) return false;
    Attach(stream, mode, name);
    return true;
}

bool qmFile::Create(const char* name, int32_t mode) {
    // m_Size is not set here, since the length matters only when reading.
    if (!name || !*name || (mode != MODE_BINARY && mode != MODE_TEXT)) return false;
    FILE* stream = std::fopen(name, mode == MODE_BINARY ? "wb" : "w");
    if (!stream) return false;
    Close();
    m_File = stream;
    m_Mode = mode;
    m_FileName = name;
    return true;
}

bool qmFile::OpenMemory(const void* data, size_t size, int32_t mode, const char* name) {
    if (mode != MODE_BINARY && mode != MODE_TEXT) return false;
    Close();
    // Copies the caller's bytes so their buffer need not outlive this call. The stream reads from
    // the copy, so m_MemoryCopy must stay unchanged while the stream is open.
    m_MemoryCopy.assign(static_cast<const char*>(data), size);
    // fmemopen does not take an empty buffer everywhere; an empty temporary
    // file reads the same.
    FILE* stream = size ? fmemopen(m_MemoryCopy.data(), size, "rb") : std::tmpfile();
    if (!stream) return false;
    Attach(stream, mode, name);
    return true;
}

bool qmFile::CreateMemory(int32_t mode, const char* name) {
    if (mode != MODE_BINARY && mode != MODE_TEXT) return false;
    Close();
    // The stream grows m_WriteBuffer and updates m_WriteSize as it flushes; Close frees the
    // buffer.
    FILE* stream = open_memstream(&m_WriteBuffer, &m_WriteSize);
    if (!stream) return false;
    m_File = stream;
    m_Mode = mode;
    m_FileName = name ? name : "";
    return true;
}

// Flushes first so the buffer and size cover everything written, then returns a copy.
std::string qmFile::WrittenBytes() {
    if (!m_File) return std::string();
    std::fflush(m_File);
    if (!m_WriteBuffer) return std::string();
    return std::string(m_WriteBuffer, m_WriteSize);
}

// Expects 'Q','M','I', a version word of at most 3, an extra word from version 2 on, a block
// length, the block, and a trailing word.
bool qmFile::ReadBinaryHeader() {
    if (!m_File) return false;
    auto fail = [] {
        OutputDebugStringA("Error Reading Binary Header");
        return false;
    };
    char magic[2];
    if (std::fread(magic, 1, 2, m_File) != 2 || magic[0] != 'Q' || magic[1] != 'M') return fail();
    char kind;
    if (std::fread(&kind, 1, 1, m_File) != 1 || kind != 'I') return fail();
    uint32_t version;
    if (!ReadUInt32(version) || version > 3) return fail();
    // A version 1 header keeps m_ExtraHeaderWord as it was.
    if (version > 1 && !ReadInt32(m_ExtraHeaderWord)) return fail();
    if (!ReadInt32(m_HeaderBlockLength)) return fail();
    // The block length is checked against the file: a damaged length must
    // not make us allocate what is not there.
    if (m_HeaderBlockLength != 0) {
        // Fits also rejects a negative length.
        if (!Fits(m_HeaderBlockLength, 1)) return fail();
        if (!ReadRaw(m_HeaderBlock, m_HeaderBlockLength)) return fail();
    }
    if (!ReadInt32(m_TrailingHeaderWord)) return fail();
    return true;
}

bool qmFile::WriteBinaryHeader() {
    if (!m_File) return false;
    // Always writes version 3, a zero block length and a zero trailing word, so a header block
    // read earlier is not written back.
    return Write("QMI", 1, 3) && WriteInt32(3) && WriteInt32(m_ExtraHeaderWord) && WriteInt32(0) &&
           WriteInt32(0);
}

// Only stream errors fail; a short read still returns true. Callers that need every byte use
// ReadExact.
bool qmFile::Read(void* destination, size_t itemSize, size_t itemCount) {
    if (!m_File) return false;
    std::fread(destination, itemSize, itemCount, m_File);
    if (std::ferror(m_File)) {
        ShowError("Error Reading Data");
        return false;
    }
    return true;
}

bool qmFile::ReadExact(void* destination, size_t bytes) {
    if (!m_File) return false;
    if (bytes == 0) return true;
    size_t got = std::fread(destination, 1, bytes, m_File);
    if (std::ferror(m_File)) {
        ShowError("Error Reading Data");
        return false;
    }
    if (got == bytes) return true;
    // m_CutShort marks an early end, which is separate from an I/O error, which shows a box.
    m_CutShort = true;
    return false;
}

bool qmFile::Write(const void* source, size_t itemSize, size_t itemCount) {
    if (!m_File) return false;
    if (std::fwrite(source, itemSize, itemCount, m_File) != itemCount) {
        ShowError("Error Writing Data");
        return false;
    }
    return true;
}

bool qmFile::Seek(long offset, int origin) {
    if (!m_File) return false;
    if (std::fseek(m_File, offset, origin) != 0) {
        ShowError("Error Seeking to Position");
        return false;
    }
    return true;
}

bool qmFile::Print(const char* format, ...) {
    if (!m_File || !format) return false;
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Output longer than 511 characters is truncated to the buffer. A negative result writes
    // nothing, yet the call still returns true.
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0) return true;
    std::fputs(buffer, m_File);
    return true;
}

bool qmFile::IsEof() const { return m_File && std::feof(m_File); }

const char* qmFile::GetIndent() {
    // The indent string is rebuilt on every call; IncIndent caps the level at 255.
    int level = m_IndentLevel;
    for (int i = 0; i < level; ++i) m_IndentText[i] = '\t';
    m_IndentText[level] = 0;
    return m_IndentText;
}

void qmFile::IncIndent() {
    if (m_IndentLevel < 255) ++m_IndentLevel;
}

void qmFile::DecIndent() {
    if (m_IndentLevel > 0) --m_IndentLevel;
}

// Gives 0 when the length is unknown or the position is at or past the end.
int64_t qmFile::BytesLeft() const {
    if (!m_File || m_Size <= 0) return 0;
    long position = std::ftell(m_File);
    if (position < 0 || position >= m_Size) return 0;
    return m_Size - position;
}

// Dividing avoids overflow in count*itemSize. For example, with 100 bytes left and itemSize 8, a
// count of 12 fits and 13 fails and sets m_CutShort. A zero count fits even with nothing left.
bool qmFile::Fits(int64_t count, int64_t itemSize) const {
    if (count < 0 || itemSize < 0) return false;
    if (itemSize == 0 || count == 0) return true;
    if (count <= BytesLeft() / itemSize) return true;
    m_CutShort = true;
    return false;
}

bool qmFile::ReadInt32(int32_t& value) {
    uint32_t raw;
    if (!ReadUInt32(raw)) return false;
    value = int32_t(raw);
    return true;
}

bool qmFile::ReadUInt32(uint32_t& value) {
    unsigned char bytes[4];
    if (!ReadExact(bytes, 4)) return false;
    value = LoadLE32(bytes);
    return true;
}

bool qmFile::ReadFloat(float& value) {
    uint32_t raw;
    if (!ReadUInt32(raw)) return false;
    std::memcpy(&value, &raw, 4);
    return true;
}

bool qmFile::ReadByte(uint8_t& value) { return ReadExact(&value, 1); }

// A mesh holds tens of thousands of words: they are read a block at a time,
// not a call to the C library each. As one word at a time, a file that ends
// early leaves every value from the first incomplete word on as it was.
bool qmFile::ReadWords(void* destination, int64_t count) {
    // Without a file, only a count of zero or less succeeds.
    if (!m_File) return count <= 0;
    unsigned char block[4096];
    const int64_t perBlock = int64_t(sizeof(block) / 4);
    for (int64_t done = 0; done < count;) {
        const int64_t want = std::min(count - done, perBlock);
        const size_t got = std::fread(block, 1, size_t(want) * 4, m_File);
        // Only whole words are converted; a trailing partial word is dropped.
        const int64_t whole = int64_t(got / 4);
        auto* to = static_cast<unsigned char*>(destination) + done * 4;
        for (int64_t i = 0; i < whole; ++i) {
            const uint32_t word = LoadLE32(block + 4 * i);
            // memcpy stores into the destination without needing it aligned for uint32_t.
            std::memcpy(to + 4 * i, &word, 4);
        }
        if (std::ferror(m_File)) {
            ShowError("Error Reading Data");
            return false;
        }
        // On a short block, the whole words before the break are stored and the rest of the
        // destination is left untouched.
        if (whole < want) {
            m_CutShort = true;
            return false;
        }
        done += want;
    }
    return true;
}

bool qmFile::ReadFloats(float* values, int64_t count) {
    static_assert(sizeof(float) == 4);
    return ReadWords(values, count);
}

bool qmFile::ReadInt32s(int32_t* values, int64_t count) {
    return ReadWords(values, count);
}

bool qmFile::ReadRaw(std::string& bytes, int32_t count) {
    if (!Fits(count, 1)) return false;
    // Fits runs first so a large damaged count cannot allocate beyond the file's size.
    bytes.assign(size_t(count), '\0');
    return ReadExact(bytes.data(), size_t(count));
}

bool qmFile::WriteInt32(int32_t value) { return WriteUInt32(uint32_t(value)); }

bool qmFile::WriteUInt32(uint32_t value) {
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    return Write(bytes, 1, 4);
}

bool qmFile::WriteFloat(float value) {
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    return WriteUInt32(raw);
}

bool qmFile::WriteByte(uint8_t value) { return Write(&value, 1, 1); }

// Writes one word at a time through WriteFloat and stops at the first failure.
bool qmFile::WriteFloats(const float* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        if (!WriteFloat(values[i])) return false;
    return true;
}

bool qmFile::WriteInt32s(const int32_t* values, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        if (!WriteInt32(values[i])) return false;
    return true;
}

// Empty input writes nothing and succeeds.
bool qmFile::WriteRaw(const std::string& bytes) { return bytes.empty() || Write(bytes.data(), 1, bytes.size()); }
