/*
 * Wraps a stream buffer it does not own and builds every operation on two primitives, WriteBytes
 * and ReadBytes, which succeed only when the full count moves. Booleans are one byte, Write4 and
 * Read4 copy four raw bytes from memory, and strings are a 4-byte length followed by their
 * characters. Tell, Seek and Remaining go through the buffer's seek calls, and Remaining leaves
 * the read position where it found it.
 */
#include "framework/BinaryStream.h"

#include <cstring>

void zuBinaryStream::WriteBool(bool value) {
    const char byte = value ? 1 : 0;
    WriteBytes(&byte, 1);
}

bool zuBinaryStream::ReadBool(bool& value) {
    char byte = 0;
    if (!ReadBytes(&byte, 1)) return false;
    // Any byte other than 1, such as 2, reads as false and still succeeds.
    value = byte == 1;
    return true;
}

void zuBinaryStream::Write4(const void* value) { WriteBytes(value, 4); }

bool zuBinaryStream::Read4(void* value) { return ReadBytes(value, 4); }

void zuBinaryStream::WriteString(const std::string& text) {
    const int32_t length = static_cast<int32_t>(text.size());
    Write4(&length);
    // An empty string is written as its length of 0 alone.
    if (length != 0) WriteBytes(text.data(), length);
}

bool zuBinaryStream::ReadString(std::string& text) {
    text.clear();
    int32_t length = 0;
    if (!Read4(&length) || length < 0) return false;
    const int64_t available = Remaining();
    // When the buffer cannot report a size the check is skipped; otherwise a length of 10000 with
    // 100 bytes left fails before anything is read.
    if (available >= 0 && length > available) return false;
    // Read in pieces, so a damaged length never makes us allocate more than the
    // stream really holds.
    std::string read;
    char chunk[4096];
    int32_t left = length;
    while (left > 0) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        const int32_t want = left < static_cast<int32_t>(sizeof(chunk)) ? left : static_cast<int32_t>(sizeof(chunk));
        // A short read fails with text still cleared, though the stream has already moved past
        // what was read.
        if (!ReadBytes(chunk, want)) return false;
        read.append(chunk, want);
        left -= want;
    }
    // Text stops at the first NUL: stored bytes a, b, NUL, c, d give "ab", though all five bytes
    // were consumed.
    const size_t nul = read.find('\0');
    if (nul != std::string::npos) read.resize(nul);
    text = std::move(read);
    return true;
}

bool zuBinaryStream::WriteBytes(const void* data, int count) {
    if (!m_Buffer || count < 0) return false;
    if (count == 0) return true;
    // sputn reports how many characters it wrote, and anything short of the count is a failure.
    return m_Buffer->sputn(static_cast<const char*>(data), count) == count;
}

bool zuBinaryStream::ReadBytes(void* data, int count) {
    if (!m_Buffer || count < 0) return false;
    if (count == 0) return true;
    return m_Buffer->sgetn(static_cast<char*>(data), count) == count;
}

int64_t zuBinaryStream::Tell() {
    if (!m_Buffer) return -1;
    std::streampos at = m_Buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    // A buffer only written to has no read position.
    if (at == std::streampos(-1)) at = m_Buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
    return static_cast<int64_t>(at);
}

bool zuBinaryStream::Seek(int64_t position) {
    // Only the read position moves; a negative position, or a seek that lands elsewhere, is a
    // failure.
    if (!m_Buffer || position < 0) return false;
    return m_Buffer->pubseekpos(static_cast<std::streampos>(position), std::ios_base::in) ==
           static_cast<std::streampos>(position);
}

int64_t zuBinaryStream::Remaining() {
    if (!m_Buffer) return -1;
    const std::streampos at = m_Buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at == std::streampos(-1)) return -1;
    const std::streampos end = m_Buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // The read position is put back before the end result is checked, so a failed end seek still
    // leaves the stream where it was.
    m_Buffer->pubseekpos(at, std::ios_base::in);
    if (end == std::streampos(-1)) return -1;
    return static_cast<int64_t>(end - at);
}
