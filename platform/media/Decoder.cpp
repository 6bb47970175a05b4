/*
 * Opens an audio file as signed 16-bit interleaved PCM of one or two channels, trying Ogg Vorbis
 * first and MP3 second, behind Decoder's Read and Seek. Each decoder's Open fills the base's
 * channel count, rate and length in frames, and returns false for any file it can't use, after
 * which the unique_ptr destroys it and its library handle. Read returns whole frames, fewer than
 * asked at the end of the stream or on an error.
 */
#include "platform/media/Decoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <mutex>

namespace media {
namespace {

class VorbisDecoder final : public Decoder {
public:
    bool Open(const std::string& path) {
        if (ov_fopen(path.c_str(), &m_File) != 0) return false;
        // Set before the format checks so the destructor clears the file even when Open fails
        // below.
        m_Open = true;
        vorbis_info* info = ov_info(&m_File, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) return false;
        m_Channels = info->channels;
        m_Rate = info->rate;
        ogg_int64_t total = ov_pcm_total(&m_File, -1);
        m_Length = total > 0 ? total : 0;
        return true;
    }
    ~VorbisDecoder() override {
        if (m_Open) ov_clear(&m_File);
    }
    long Read(int16_t* out, long frames) override {
        char* dest = reinterpret_cast<char*>(out);
        // Bytes wanted: 512 stereo frames need 512 * 2 * 2 = 2048 bytes.
        long wanted = frames * m_Channels * 2;
        long got = 0;
        while (got < wanted) {
            int section = 0;
            // Asks for little-endian (0), 16-bit (2), signed (1) samples, the layout Read's
            // callers receive.
            long n = ov_read(&m_File, dest + got, static_cast<int>(wanted - got), 0, 2, 1, &section);
            if (n == OV_HOLE) continue;  // a gap in the data; decoding goes on
            if (n <= 0) break;
            got += n;
        }
        // Turns bytes back into whole frames; any partial trailing frame is dropped.
        return got / (m_Channels * 2);
    }
    bool Seek(int64_t frame) override { return ov_pcm_seek(&m_File, frame) == 0; }

private:
    OggVorbis_File m_File{};
    bool m_Open = false;
};

class Mp3Decoder final : public Decoder {
public:
    bool Open(const std::string& path) {
        static std::once_flag once;
        // Library initialisation runs once per process, even when several threads open MP3 files.
        std::call_once(once, [] { mpg123_init(); });
        int error = 0;
        m_Handle = mpg123_new(nullptr, &error);
        if (!m_Handle) return false;
        mpg123_param(m_Handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        // Clears every output format, then allows each supported rate only as signed 16-bit mono
        // or stereo, so the output has the sample layout Read assumes.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(m_Handle, path.c_str()) != MPG123_OK) return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(m_Handle, &rate, &channels, &encoding) != MPG123_OK) return false;
        if (channels < 1 || channels > 2 || rate <= 0 || encoding != MPG123_ENC_SIGNED_16) return false;
        // No further format changes: the stream keeps what it began with.
        mpg123_format_none(m_Handle);
        mpg123_format(m_Handle, rate, channels, MPG123_ENC_SIGNED_16);
        m_Channels = channels;
        m_Rate = rate;
        // Scans the whole file so that the length reported next is measured rather than estimated.
        mpg123_scan(m_Handle);
        off_t length = mpg123_length(m_Handle);
        m_Length = length > 0 ? length : 0;
        return true;
    }
    ~Mp3Decoder() override {
        if (m_Handle) {
            mpg123_close(m_Handle);
            mpg123_delete(m_Handle);
        }
    }
    long Read(int16_t* out, long frames) override {
        unsigned char* dest = reinterpret_cast<unsigned char*>(out);
        size_t wanted = static_cast<size_t>(frames) * m_Channels * 2;
        size_t got = 0;
        int guard = 0;
        while (got < wanted) {
            size_t done = 0;
            int result = mpg123_read(m_Handle, dest + got, wanted - got, &done);
            got += done;
            // The bytes delivered along with a format notice are already counted, so reading
            // simply goes on.
            if (result == MPG123_NEW_FORMAT) continue;
            if (result != MPG123_OK) break;
            // A stream that yields nothing without ending is given up on.
            if (done == 0 && ++guard > 64) break;
        }
        return static_cast<long>(got / (m_Channels * 2));
    }
    bool Seek(int64_t frame) override { return mpg123_seek(m_Handle, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    mpg123_handle* m_Handle = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(const std::string& path) {
    {
        auto vorbis = std::make_unique<VorbisDecoder>();
        // A file the Vorbis decoder rejects is freed at the closing brace before the MP3 decoder
        // is tried.
        if (vorbis->Open(path)) return vorbis;
    }
    auto mp3 = std::make_unique<Mp3Decoder>();
    if (mp3->Open(path)) return mp3;
    // Null when neither library accepts the file.
    return nullptr;
}

}  // namespace media
