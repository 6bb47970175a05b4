// texturemaker <content folder>: writes "DefaultTexture.bmp", a 64 x 64
// magenta and dark grey checker board that stands out wherever an image is
// missing, and the GUI's mouse cursor "ui/common/Cursor.tga", a white arrow
// with a black rim pointing at its top-left pixel (with a red cross for
// bulldozing, "Cursor_Destroy.tga", and a green plus for placing,
// "Cursor_Place.tga"), and the four state pictures
// of the interface's push buttons "ui/common/button_<state>.tga"; then the
// start-up splash pictures, the wait-screen pictures and the events window's
// pictures, the scroll bars' pictures and the check boxes' and option tabs'
// pictures (Pictures.cpp), and the leased machines' pictures (Machines.cpp).
#include "graphics/BitmapCodec.h"
#include "graphics/TargaCodec.h"
#include "tools/texturemaker/Machines.h"
#include "tools/texturemaker/Pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The arrow: rows grow one pixel wider down to row 17, then a tail.
bool InArrow(int x, int y) {
    if (y < 0 || x < 0) return false;
    if (y <= 16) return x <= y * 2 / 3;
    return y <= 24 && x >= (y - 17) / 2 + 3 && x <= (y - 17) / 2 + 6;
}

// A red X at the arrow's lower right: the bulldoze mode.
bool InCross(int x, int y) {
    const int cx = x - 16, cy = y - 16;
    if (cx < 0 || cy < 0 || cx > 14 || cy > 14) return false;
    return std::abs(cx - cy) <= 1 || std::abs(cx + cy - 14) <= 1;
}

// A green plus at the arrow's lower right: the placing mode.
bool InPlus(int x, int y) {
    const int cx = x - 16, cy = y - 16;
    if (cx < 0 || cy < 0 || cx > 14 || cy > 14) return false;
    return (cx >= 6 && cx <= 8) || (cy >= 6 && cy <= 8);
}

// A white arrow with a black rim pointing at its top-left pixel, with an
// optional mark (its own shape and colour, rimmed black too) drawn over it.
bool WriteCursor(const std::filesystem::path& content, const char* name, bool (*mark)(int, int), uint8_t markR,
                 uint8_t markG, uint8_t markB) {
    const int side = 32;
    std::vector<uint8_t> pixels(size_t(side) * side * 4, 0);  // B, G, R, A
    auto paint = [&](bool (*inside)(int, int), uint8_t r, uint8_t g, uint8_t b) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (!inside(x, y)) continue;
                const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                uint8_t* p = &pixels[(size_t(y) * side + x) * 4];
                p[0] = rim ? 0 : b;
                p[1] = rim ? 0 : g;
                p[2] = rim ? 0 : r;
                p[3] = 255;
            }
        }
    };
    paint(InArrow, 255, 255, 255);
    if (mark) paint(mark, markR, markG, markB);
    zuTargaHeader header;
    header.imageType = 2;
    header.width = header.height = uint16_t(side);
    header.pixelDepth = 32;
    header.descriptor = 8;
    const std::vector<uint8_t> bytes = EncodeTarga(header, pixels.data(), pixels.size(), false, true);
    std::error_code ec;
    std::filesystem::create_directories(content / "ui" / "common", ec);
    std::ofstream out(content / "ui" / "common" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteCursors(const std::filesystem::path& content) {
    return WriteCursor(content, "Cursor.tga", nullptr, 0, 0, 0) &&
           WriteCursor(content, "Cursor_Destroy.tga", InCross, 220, 40, 30) &&
           WriteCursor(content, "Cursor_Place.tga", InPlus, 60, 200, 70);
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
    return WriteCursors(argv[1]) && WriteButtons(argv[1]) && WriteSplashPictures(argv[1]) && WriteWaitPictures(argv[1]) &&
                   WriteEventPictures(argv[1]) && WriteScrollPictures(argv[1]) && WriteFrontEndPictures(argv[1]) &&
                   WriteHudPictures(argv[1]) && WriteMachinePictures(argv[1]) && WriteTaskPictures(argv[1]) && WriteTickPictures(argv[1])
               ? 0
               : 1;
}
