// texturemaker <content folder>: writes "DefaultTexture.bmp", a 64 x 64
// magenta and dark grey checker board that stands out wherever an image is
// missing.
#include "graphics/BitmapCodec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texturemaker <content folder>\n");
        return 2;
    }
    const int side = 64, cell = 8;
    std::vector<uint8_t> rows(size_t(side) * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool odd = ((x / cell) + (y / cell)) % 2;
            uint8_t* p = &rows[(size_t(y) * side + x) * 3];
            p[0] = odd ? 0x40 : 0xFF;  // blue
            p[1] = odd ? 0x40 : 0x00;  // green
            p[2] = odd ? 0x40 : 0xFF;  // red
        }
    }
    const std::vector<uint8_t> bytes = EncodeBitmap(side, side, 24, rows.data());
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::ofstream out(std::filesystem::path(argv[1]) / "DefaultTexture.bmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
