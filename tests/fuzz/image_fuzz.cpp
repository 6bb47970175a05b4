// Runs the image readers (TGA by every reader, BMP, DDS and its decoder) on
// arbitrary bytes.
#include "graphics/BitmapCodec.h"
#include "graphics/TargaCodec.h"
#include "platform/d3dx9/DDSFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // The same bytes go through all three reader kinds. On success, the count consumed must stay
    // within the input, and the pixels must fill width × height × whole bytes per pixel. For
    // example, a 4 × 2 image of depth 24 needs 4 · 2 · 3 = 24 bytes.
    for (zuTargaReader reader : {zuTargaReader::File, zuTargaReader::Stream, zuTargaReader::BinaryStream}) {
        zuTargaHeader header;
        std::vector<uint8_t> pixels;
        size_t consumed = 0;
        if (DecodeTarga(data, size, reader, header, pixels, consumed, error) &&
            (consumed > size || pixels.size() != size_t(header.width) * header.height * (header.pixelDepth / 8)))
            __builtin_trap();
    }
    zuBitmapData bmp;
    DecodeBitmap(data, size, false, bmp, error);
    DDSImage dds;
    if (ReadDDS(data, size, dds, error)) {
        for (const DDSSurface& s : dds.surfaces) {
            // Surfaces above 1 << 22 texels (4,194,304) are skipped, which bounds each output
            // buffer at 16 MiB of four-byte ARGB pixels. The products are formed in size_t.
            if (size_t(s.width) * s.height * s.depth > (1u << 22)) continue;
            std::vector<uint8_t> out(size_t(s.width) * s.height * s.depth * 4);
            // The row pitch is width × 4 bytes, matching the tight packing of the buffer above.
            DDSDecodeToARGB(dds.format, s, out.data(), size_t(s.width) * 4);
        }
    }
    return 0;
}
