// The model file container: the handle through which every record reads and
// writes itself. Numbers are little-endian whatever the host; records are read
// field by field, never by copying structures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class qmFile {
public:
    enum { MODE_BINARY = 0, MODE_TEXT = 1 };

    qmFile();
    virtual ~qmFile();
    qmFile(const qmFile&) = delete;
    qmFile& operator=(const qmFile&) = delete;

    // Opens a model file for reading through the file service.
    bool Open(const char* name, int32_t mode);
    bool ReadBinaryHeader();

    bool Read(void* destination, size_t itemSize, size_t itemCount);
    bool Write(const void* source, size_t itemSize, size_t itemCount);
    bool Seek(long offset, int origin);
    bool Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool IsEof() const;

    const char* GetIndent();
    void IncIndent();
    void DecIndent();

    int32_t GetMode() const { return m_Mode; }
    const char* GetFileName() const { return m_FileName.empty() ? nullptr : m_FileName.c_str(); }

    int32_t GetHeaderBlockLength() const { return m_HeaderBlockLength; }
    const std::string& GetHeaderBlock() const { return m_HeaderBlock; }
    int32_t GetTrailingHeaderWord() const { return m_TrailingHeaderWord; }
    int32_t GetExtraHeaderWord() const { return m_ExtraHeaderWord; }

    // --- for tools, tests and the fuzz target --------------------------------
    // Creates (truncates) a file to write records into.
    bool Create(const char* name, int32_t mode);
    // Reads from a copy of the given bytes.
    bool OpenMemory(const void* data, size_t size, int32_t mode, const char* name = "memory");
    // Writes into memory; WrittenBytes gives what was written so far.
    bool CreateMemory(int32_t mode, const char* name = "memory");
    std::string WrittenBytes();
    // Writes a header the reader accepts: version 3, the extra word, no block.
    bool WriteBinaryHeader();
    void Close();

    // --- typed reads and writes used by the records --------------------------
    // Unlike Read, a typed read cut short by the end of the file fails: a
    // record needs all of its bytes.
    bool ReadInt32(int32_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadFloat(float& value);
    bool ReadByte(uint8_t& value);
    bool ReadFloats(float* values, int64_t count);
    bool ReadInt32s(int32_t* values, int64_t count);

    bool ReadRaw(std::string& bytes, int32_t count);
    bool WriteInt32(int32_t value);
    bool WriteUInt32(uint32_t value);
    bool WriteFloat(float value);
    bool WriteByte(uint8_t value);
    bool WriteFloats(const float* values, int64_t count);
    bool WriteInt32s(const int32_t* values, int64_t count);
    bool WriteRaw(const std::string& bytes);

    // Bytes between the read position and the end of the file (0 when writing).
    int64_t BytesLeft() const;
    // True when count is not negative and count items of itemSize bytes fit in
    // what is left: every count read from a file is checked with this before
    // anything is allocated for it.
    bool Fits(int64_t count, int64_t itemSize) const;
    // True once a read or a count needed more bytes than the file had left:
    // the file was cut short (or a count was damaged upward).
    bool IsCutShort() const { return m_CutShort; }

private:
    // Little-endian 32-bit words (floats or integers) into the destination.
    bool ReadWords(void* destination, int64_t count);
    bool ReadExact(void* destination, size_t bytes);
    void Attach(FILE* stream, int32_t mode, const char* name);

    FILE* m_File = nullptr;
    int32_t m_Mode = MODE_TEXT;
    std::string m_FileName;
    std::string m_HeaderBlock;
    int32_t m_HeaderBlockLength = 0;
    int32_t m_TrailingHeaderWord = 0;
    int32_t m_ExtraHeaderWord = 1;
    char m_IndentText[256] = {};
    int32_t m_IndentLevel = 0;

    int64_t m_Size = 0;           // size of a file opened for reading
    mutable bool m_CutShort = false;
    std::string m_MemoryCopy;     // the bytes behind OpenMemory
    char* m_WriteBuffer = nullptr;  // the buffer behind CreateMemory
    size_t m_WriteSize = 0;
};
