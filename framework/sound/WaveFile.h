// A RIFF WAV file read for a sound: its format record and its "data" chunk.
#pragma once

#include "platform/dsound/DSound.h"

#include <cstdint>
#include <string>
#include <vector>

#define WAVEFILE_READ 1

class WaveFile {
public:
    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    HRESULT Open(const char* name, WAVEFORMATEX* format, DWORD mode);
    HRESULT ResetFile();
    HRESULT Read(uint8_t* destination, DWORD size, DWORD* read);
    DWORD GetSize() const { return m_Size; }
    HRESULT Close();

    // The format record: 18 bytes, plus the format's extra bytes.
    WAVEFORMATEX* m_pwfx = nullptr;

private:
    HRESULT ReadHeader();
    // Finds the chunk of the id inside the RIFF form; false when it is absent or
    // runs past the end of the file.
    bool FindChunk(const char* id, size_t& offset, uint32_t& size) const;

    std::vector<uint8_t> m_File;  // the whole file, or empty when not open
    bool m_Open = false;
    size_t m_DataOffset = 0;
    size_t m_ReadPosition = 0;
    DWORD m_Mode = 0;
    DWORD m_Size = 0;
};
