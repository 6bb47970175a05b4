/*
 * Reads a RIFF WAV file for reading only. Open loads the whole file into memory, up to 256 MiB.
 * ReadHeader checks the RIFF and WAVE tags and copies the fmt chunk into a heap block. ResetFile
 * finds the data chunk and rewinds. Read then copies sample bytes out of memory, and nothing reads
 * the disk after Open. Close frees the buffer and the format block; the destructor and a new Open
 * also call it.
 */
#include "framework/sound/WaveFile.h"

#include "framework/FileIO.h"
#include "framework/Log.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Little-endian, as RIFF stores its numbers. For example, bytes 24 00 00 00 give 36.
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Wave files larger than this are not sounds of ours; refuse rather than
// reading whatever a damaged name points at.
const long kMaxWaveBytes = 256 * 1024 * 1024;

}  // namespace

WaveFile::~WaveFile() { Close(); }

HRESULT WaveFile::Open(const char* name, WAVEFORMATEX*, DWORD mode) {
    // The mode is stored before it is checked. Anything but WAVEFILE_READ is refused.
    m_Mode = mode;
    if (!name || mode != WAVEFILE_READ) return E_INVALIDARG;
    Close();
    // The file service finds the name without regard to case or slash direction.
    FILE* file = zuFileIO::Open(name, "rb");
    if (!file) return E_FAIL;
    long length = -1;
    // ftell returns -1 on failure, which the size check below rejects.
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    bool read = length >= 0 && length <= kMaxWaveBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        m_File.resize(static_cast<size_t>(length));
        read = std::fread(m_File.data(), 1, m_File.size(), file) == m_File.size();
    }
    std::fclose(file);
    if (!read) {
        m_File.clear();
        return E_FAIL;
    }
    // This is set before the header is parsed, because ResetFile refuses to run on a file that is
    // not open.
    m_Open = true;
    HRESULT hr = ReadHeader();
    if (SUCCEEDED(hr)) hr = ResetFile();
    if (FAILED(hr)) {
        g_Log.Log("Unable to read the wave file '%s'.", name);
        Close();
    }
    return hr;
}

bool WaveFile::FindChunk(const char* id, size_t& offset, uint32_t& size) const {
    // The RIFF form's own length bounds the walk, and so does the file.
    const size_t formEnd = std::min<size_t>(m_File.size(), 8 + static_cast<size_t>(Read32(&m_File[4])));
    size_t at = 12;
    while (at + 8 <= formEnd) {
        const uint32_t chunkSize = Read32(&m_File[at + 4]);
        if (std::memcmp(&m_File[at], id, 4) == 0) {
            // A chunk that claims more bytes than the form has left counts as absent.
            if (chunkSize > formEnd - (at + 8)) return false;
            offset = at + 8;
            size = chunkSize;
            return true;
        }
        // Odd-sized chunks have one pad byte. A size of 7 gives a step of 8, so the walk moves 16
        // bytes.
        const size_t next = static_cast<size_t>(chunkSize) + (chunkSize & 1);
        if (next > formEnd - (at + 8)) return false;
        at += 8 + next;
    }
    return false;
}

HRESULT WaveFile::ReadHeader() {
    if (m_File.size() < 12 || std::memcmp(m_File.data(), "RIFF", 4) != 0 || std::memcmp(&m_File[8], "WAVE", 4) != 0)
        return E_FAIL;
    size_t fmt = 0;
    uint32_t fmtSize = 0;
    // A fmt chunk shorter than 16 bytes cannot hold the basic record.
    if (!FindChunk("fmt ", fmt, fmtSize) || fmtSize < 16) return E_FAIL;
    const uint8_t* p = &m_File[fmt];
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = Read16(p);
    pcm.nChannels = Read16(p + 2);
    pcm.nSamplesPerSec = Read32(p + 4);
    pcm.nAvgBytesPerSec = Read32(p + 8);
    pcm.nBlockAlign = Read16(p + 12);
    pcm.wBitsPerSample = Read16(p + 14);
    WORD extra = 0;
    if (pcm.wFormatTag != WAVE_FORMAT_PCM) {
        if (fmtSize < 18) return E_FAIL;
        extra = Read16(p + 16);
        // The declared extra bytes must fit in the chunk after the 18-byte record. For example, a
        // fmtSize of 20 allows at most 2 extra bytes.
        if (static_cast<uint32_t>(extra) > fmtSize - 18) return E_FAIL;
    }
    // PCM always gets cbSize 0, even when its fmt chunk is longer.
    pcm.cbSize = extra;
    // The record and its extra bytes in one block, as the format is used.
    auto* block = new (std::nothrow) uint8_t[sizeof(WAVEFORMATEX) + extra];
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, &pcm, sizeof(WAVEFORMATEX));
    if (extra) std::memcpy(block + sizeof(WAVEFORMATEX), p + 18, extra);
    m_pwfx = reinterpret_cast<WAVEFORMATEX*>(block);
    return S_OK;
}

HRESULT WaveFile::ResetFile() {
    if (!m_Open) return CO_E_NOTINITIALIZED;
    size_t data = 0;
    uint32_t size = 0;
    if (!FindChunk("data", data, size)) return E_FAIL;
    m_DataOffset = data;
    m_ReadPosition = 0;
    m_Size = size;
    return S_OK;
}

HRESULT WaveFile::Read(uint8_t* destination, DWORD size, DWORD* read) {
    if (!m_Open) return CO_E_NOTINITIALIZED;
    if (!destination || !read) return E_INVALIDARG;
    // For example, with m_Size 1000 and a read position of 900, a request for 256 bytes gives n =
    // 100. At the end, n is 0 and the call still succeeds.
    const DWORD left = m_Size - static_cast<DWORD>(m_ReadPosition);
    const DWORD n = std::min(size, left);
    if (n) std::memcpy(destination, &m_File[m_DataOffset + m_ReadPosition], n);
    m_ReadPosition += n;
    *read = n;
    return S_OK;
}

HRESULT WaveFile::Close() {
    m_File.clear();
    m_File.shrink_to_fit();
    m_Open = false;
    // Freed as a byte array, the same way ReadHeader allocated it.
    delete[] reinterpret_cast<uint8_t*>(m_pwfx);
    m_pwfx = nullptr;
    m_Size = 0;
    return S_OK;
}
