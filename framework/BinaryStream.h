// Raw little-endian reading and writing at a stream buffer's position (binary
// layout files, TGA images). Every read reports whether it got all its bytes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <streambuf>
#include <string>

class zuBinaryStream {
public:
    // The buffer is not owned.
    explicit zuBinaryStream(std::streambuf* buffer) : m_Buffer(buffer) {}

    void WriteBool(bool value);
    // True in value exactly when the byte is 1.
    bool ReadBool(bool& value);
    void Write4(const void* value);
    bool Read4(void* value);
    // A 4-byte length, then the characters (no terminator).
    void WriteString(const std::string& text);
    // Fails, leaving text empty, on a negative length or one beyond the data.
    bool ReadString(std::string& text);
    bool WriteBytes(const void* data, int count);
    bool ReadBytes(void* data, int count);

    int64_t Tell();
    bool Seek(int64_t position);
    // Bytes between the read position and the end; -1 when the buffer cannot
    // tell (it does not seek).
    int64_t Remaining();

private:
    std::streambuf* m_Buffer;
};
