// texturemaker <content folder>: writes "DefaultTexture.bmp", a 64 x 64
// magenta and dark grey checker board that stands out wherever an image is
// missing, and the GUI's mouse cursor "ui/common/Cursor.tga", a white arrow
// with a black rim pointing at its top-left pixel, and the four state pictures
// of the interface's push buttons "ui/common/button_<state>.tga"; then the
// start-up splash pictures, the wait-screen pictures and the events window's
// pictures and the scroll bars' pictures (Pictures.cpp).
#include "graphics/BitmapCodec.h"
#include "graphics/TargaCodec.h"
#include "tools/texturemaker/Pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool WriteCursor(const std::filesystem::path& content) {
    const int side = 32;
    std::vector<uint8_t> pixels(size_t(side) * side * 4, 0);  // B, G, R, A
    // The arrow: rows grow one pixel wider down to row 17, then a tail.
    auto inside = [](int x, int y) {
        if (y < 0 || x < 0) return false;
        if (y <= 16) return x <= y * 2 / 3;
        return y <= 24 && x >= (y - 17) / 2 + 3 && x <= (y - 17) / 2 + 6;
    };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!inside(x, y)) continue;
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
            p[0] = p[1] = p[2] = rim ? 0 : 255;
            p[3] = 255;
        }
    }
    zuTargaHeader header;
    header.imageType = 2;
    header.width = header.height = uint16_t(side);
    header.pixelDepth = 32;
    header.descriptor = 8;
    const std::vector<uint8_t> bytes = EncodeTarga(header, pixels.data(), pixels.size(), false, true);
    std::error_code ec;
    std::filesystem::create_directories(content / "ui" / "common", ec);
    std::ofstream out(content / "ui" / "common" / "Cursor.tga", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A 64 x 24 slab with a light rim at the top and left and a dark one at the
// bottom and right (pressed: the other way round), in the state's tone.
bool WriteButtons(const std::filesystem::path& content) {
    struct Look {
        const char* name;
        int tone;
        bool pressed;
    };
    const Look looks[] = {
        {"normal", 0x70, false}, {"rollover", 0x90, false}, {"clicked", 0x58, true}, {"disabled", 0x48, false}};
    const int width = 64, height = 24;
    for (const Look& look : looks) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);  // B, G, R, A
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool lightRim = x < 2 || y < 2;
                const bool darkRim = x >= width - 2 || y >= height - 2;
                int tone = look.tone;
                if (lightRim != darkRim) tone += (lightRim != look.pressed) ? 0x40 : -0x30;
                uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
                p[0] = uint8_t(std::min(255, tone + 0x20));  // a cool blue-grey
                p[1] = uint8_t(tone);
                p[2] = uint8_t(tone);
                p[3] = 255;
            }
        }
        zuTargaHeader header;
        header.imageType = 2;
        header.width = uint16_t(width);
        header.height = uint16_t(height);
        header.pixelDepth = 32;
        header.descriptor = 8;
        const std::vector<uint8_t> bytes = EncodeTarga(header, pixels.data(), pixels.size(), false, true);
        std::ofstream out(content / "ui" / "common" / (std::string("button_") + look.name + ".tga"),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return true;
}

}  // namespace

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
    if (!out) return 1;
    return WriteCursor(argv[1]) && WriteButtons(argv[1]) && WriteSplashPictures(argv[1]) && WriteWaitPictures(argv[1]) &&
                   WriteEventPictures(argv[1]) && WriteScrollPictures(argv[1]) && WriteFrontEndPictures(argv[1]) &&
                   WriteHudPictures(argv[1]) && WriteTaskPictures(argv[1])
               ? 0
               : 1;
}
