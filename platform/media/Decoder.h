// Decoders of compressed music into 16-bit interleaved samples. Internal to
// the media stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace media {

class Decoder {
public:
    virtual ~Decoder() = default;
    // Reads up to `frames` sample frames; 0 at the end or on an error.
    virtual long Read(int16_t* out, long frames) = 0;
    virtual bool Seek(int64_t frame) = 0;
    int Channels() const { return m_Channels; }
    long Rate() const { return m_Rate; }
    int64_t Length() const { return m_Length; }

protected:
    int m_Channels = 0;
    long m_Rate = 0;
    int64_t m_Length = 0;
};

// Opens an OGG Vorbis or an MP3 file by its contents; null when neither can
// read it or it has more than two channels.
std::unique_ptr<Decoder> OpenDecoder(const std::string& path);

}  // namespace media
