// decalgen <content folder>: writes the decal textures into
// resources/worlds/decals/: the job-site marker (plain and one per terrain
// type), the corner handles in their colours, the road, the blocked-ground
// mark and the placement mark; and the ring that marks an entity struck by a
// random event, ui/common/eventmarker.dds, with its green and blue kin for the
// selected person or machine and the picked attachment. Everything is drawn from integer rules, so the
// files come out the same on every run.
#include "graphics/BitmapCodec.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

struct Image {
    int size;
    std::vector<Rgba> pixels;  // rows top first
    explicit Image(int s, Rgba fill = {0, 0, 0, 0}) : size(s), pixels(size_t(s) * s, fill) {}
    Rgba& At(int x, int y) { return pixels[size_t(y) * size + x]; }
};

bool g_Failed = false;
std::string g_Root;

// A name without a folder goes to the decal folder; one with a folder is
// taken from the content folder.
void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path folder = name.find('/') == std::string::npos ? "resources/worlds/decals" : "";
    const std::filesystem::path path = std::filesystem::path(g_Root) / folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "decalgen: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
}

// 32-bit TGA with its alpha, top row first.
void WriteTga(const std::string& name, const Image& image) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = uint8_t(image.size & 0xFF), bytes[13] = uint8_t(image.size >> 8);
    bytes[14] = uint8_t(image.size & 0xFF), bytes[15] = uint8_t(image.size >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (const Rgba& p : image.pixels) bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
    WriteBytes(name, bytes);
}

// 24-bit BMP: the colour only.
void WriteBmp(const std::string& name, const Image& image) {
    std::vector<uint8_t> rows;
    for (const Rgba& p : image.pixels) rows.insert(rows.end(), {p.b, p.g, p.r});
    WriteBytes(name, EncodeBitmap(image.size, image.size, 24, rows.data()));
}

void Put32(std::vector<uint8_t>& bytes, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
}

// An uncompressed A8R8G8B8 DDS of one level.
void WriteDds(const std::string& name, const Image& image) {
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    const uint32_t side = uint32_t(image.size);
    Put32(bytes, 124);                                   // header size
    Put32(bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);        // caps, height, width, pitch, pixel format
    Put32(bytes, side);                                  // height
    Put32(bytes, side);                                  // width
    Put32(bytes, side * 4);                              // pitch
    Put32(bytes, 0);                                     // depth
    Put32(bytes, 0);                                     // mip levels
    for (int i = 0; i < 11; ++i) Put32(bytes, 0);        // reserved
    Put32(bytes, 32);                                    // pixel format size
    Put32(bytes, 0x41);                                  // RGB with alpha
    Put32(bytes, 0);                                     // no FourCC
    Put32(bytes, 32);                                    // bits
    Put32(bytes, 0x00FF0000), Put32(bytes, 0x0000FF00), Put32(bytes, 0x000000FF), Put32(bytes, 0xFF000000);
    Put32(bytes, 0x1000);                                // texture
    for (int i = 0; i < 4; ++i) Put32(bytes, 0);         // caps 2 to 4, reserved
    for (const Rgba& p : image.pixels) bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
    WriteBytes(name, bytes);
}

// A corner handle: a solid square with a dark rim.
Image Handle(Rgba colour) {
    Image image(16, colour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 2 || y < 2 || x > 13 || y > 13) image.At(x, y) = {30, 30, 30, 255};
    return image;
}

// A job-site marker: a translucent tint with a dashed border and diagonal
// hatching, so that the ground under it still shows.
Image Marker(Rgba tint) {
    const int size = 32;
    Image image(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool border = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            const bool dash = ((x + y) / 4) % 2 == 0;
            const bool hatch = (x + y) % 8 < 2;
            Rgba p = tint;
            p.a = border ? (dash ? 230 : 60) : (hatch ? 110 : 50);
            image.At(x, y) = p;
        }
    return image;
}

// The road: dark asphalt with light edges and a dashed centre line along v,
// one texture repeat across.
Image RoadImage() {
    const int size = 64;
    Image image(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t grain = uint8_t(((x * 73 + y * 151) ^ (x * y)) % 9);
            Rgba p = {uint8_t(62 + grain), uint8_t(62 + grain), uint8_t(66 + grain), 255};
            if (x < 3 || x >= size - 3) p = {200, 196, 180, 255};
            else if ((x == 31 || x == 32) && (y / 8) % 2 == 0) p = {222, 198, 70, 255};
            image.At(x, y) = p;
        }
    return image;
}

// Red diagonal stripes: ground a structure stands on.
Image Blocked() {
    Image image(32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.At(x, y) = ((x + y) / 4) % 2 ? Rgba{190, 40, 30, 255} : Rgba{70, 20, 20, 255};
    return image;
}

// A green frame with a light centre: where a structure can go.
Image Placement() {
    Image image(32, {150, 220, 150, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 3 || y < 3 || x > 28 || y > 28) image.At(x, y) = {40, 160, 60, 255};
    return image;
}

// A ring in the given colour fading towards its inner edge, clear inside and
// outside, so that the ground and the entity's footprint show through.
Image Ring(Rgba colour) {
    const int size = 64;
    Image image(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
            const int d2 = dx * dx + dy * dy;  // in half pixels squared
            const int outer = (size - 2) * (size - 2), inner = (size - 18) * (size - 18);
            if (d2 > outer || d2 < inner) continue;
            const int alpha = 80 + 175 * (d2 - inner) / (outer - inner);
            image.At(x, y) = {colour.r, colour.g, colour.b, uint8_t(alpha)};
        }
    return image;
}

// Streaks of dried mud for a machine's flanks: a few slanted bands whose
// alpha thins toward their ends, drawn from the scrape's number.
Image Scrape(int number) {
    const int size = 64;
    Image image(size);
    for (int band = 0; band < 3 + number; ++band) {
        const int y0 = 8 + (band * 17 + number * 11) % 48;
        for (int x = 0; x < size; ++x) {
            const int y = y0 + (x * (number + 1)) / 16;
            const int alpha = 200 - 3 * (x > size / 2 ? x - size / 2 : size / 2 - x);
            for (int t = -2; t <= 2; ++t) {
                if (y + t < 0 || y + t >= size) continue;
                image.At(x, y + t) = {uint8_t(100 + 8 * number), 72, 44, uint8_t(alpha - 30 * (t < 0 ? -t : t))};
            }
        }
    }
    return image;
}

// A soft round puff of dust or dirt for the particles: full in the middle,
// fading to nothing at the rim; the number shifts its shade.
Image Puff(int size, Rgba colour) {
    Image image(size);
    const int r2 = (size / 2) * (size / 2);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2, d2 = dx * dx + dy * dy;
            if (d2 >= r2) continue;
            image.At(x, y) = {colour.r, colour.g, colour.b, uint8_t(colour.a * (r2 - d2) / r2)};
        }
    return image;
}

// Fresh asphalt for the paver's surface: dark, fine-grained, no markings.
Image ParkingLot() {
    const int size = 64;
    Image image(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t grain = uint8_t(((x * 131 + y * 71) ^ (x * y * 7)) % 13);
            image.At(x, y) = {uint8_t(48 + grain), uint8_t(48 + grain), uint8_t(52 + grain), 255};
        }
    return image;
}

// A trade's overalls, worn on the figure's "body" subset: the trade's colour
// with a reflective band across the middle and darker seams.
Image Overalls(Rgba colour) {
    Image image(64, colour);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Rgba& p = image.At(x, y);
            if (y >= 28 && y < 36) p = {235, 235, 210, 255};
            else if (x % 16 == 0 || y % 16 == 0) p = {uint8_t(p.r * 3 / 4), uint8_t(p.g * 3 / 4), uint8_t(p.b * 3 / 4), 255};
        }
    return image;
}

// What the truck, the loader and the paver throw up: the dump's heavier
// dirt and the paver's three shades of smoke.
void SiteMachineEffects() {
    WriteTga("resources/fx/dirt/dirt2.tga", Puff(32, {95, 70, 45, 240}));
    for (int i = 1; i <= 3; ++i)
        WriteTga("resources/fx/smoke/smoke" + std::to_string(i) + ".tga",
                 Puff(32, {uint8_t(70 + 25 * i), uint8_t(70 + 25 * i), uint8_t(75 + 25 * i), 150}));
    WriteDds("resources/worlds/decals/parking_lot.dds", ParkingLot());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decalgen <content folder>\n");
        return 2;
    }
    g_Root = argv[1];
    WriteTga("handle_green.tga", Handle({60, 200, 70, 255}));
    WriteTga("handle_cyan.tga", Handle({60, 200, 210, 255}));
    WriteTga("handle_red.tga", Handle({210, 50, 40, 255}));
    WriteTga("handle_yellow.tga", Handle({230, 210, 50, 255}));
    WriteTga("handle_orange.tga", Handle({235, 140, 40, 255}));
    WriteBmp("handle_red.bmp", Handle({210, 50, 40, 255}));
    WriteBmp("handle_gray.bmp", Handle({150, 150, 150, 255}));
    WriteBmp("handle.bmp", Handle({235, 235, 225, 255}));
    WriteTga("TerrainMarker.tga", Marker({250, 220, 60, 255}));
    for (int i = 1; i <= 3; ++i) WriteTga("resources/fx/dirt/scrape" + std::to_string(i) + ".tga", Scrape(i));
    // The machines' dust in three shades, the excavator's dirt spray and the
    // hire list's plain picture of a machine.
    for (int i = 1; i <= 3; ++i)
        WriteTga("resources/fx/dirt/dirtlight" + std::to_string(i) + ".tga",
                 Puff(32, {uint8_t(190 + 10 * i), uint8_t(170 + 8 * i), uint8_t(130 + 6 * i), 160}));
    WriteTga("resources/fx/dirt/dirt1.tga", Puff(32, {110, 80, 50, 230}));
    WriteBmp("ui/icons/example_machine.bmp", Puff(64, {230, 180, 40, 255}));
    // One marker texture per terrain type, named after it.
    const struct {
        const char* type;
        Rgba tint;
    } kinds[] = {
        {"Rough", {200, 120, 60, 255}},      {"Dump", {150, 110, 80, 255}},
        {"Smooth", {90, 200, 210, 255}},     {"Forest", {60, 170, 70, 255}},
        {"Grade", {170, 170, 170, 255}},     {"Graded", {200, 200, 200, 255}},
        {"Paved", {110, 110, 120, 255}},     {"Blocked", {210, 50, 40, 255}},
        {"Landscaped", {230, 210, 60, 255}}, {"Excavated", {140, 90, 50, 255}},
        {"Pipelaid", {235, 140, 40, 255}},   {"DirtDumpPile", {160, 120, 70, 255}},
        {"DirtPickupPile", {120, 90, 60, 255}}, {"PipeFinished", {90, 140, 220, 255}},
    };
    for (const auto& kind : kinds) WriteTga(std::string("terrainmarker") + kind.type + ".tga", Marker(kind.tint));
    WriteDds("road.dds", RoadImage());
    WriteBmp("blocked.bmp", Blocked());
    WriteBmp("floatingmodelplacement.bmp", Placement());
    WriteDds("ui/common/eventmarker.dds", Ring({250, 150, 30, 255}));
    // The rings under the selected person or machine and under a picked attachment.
    WriteDds("ui/common/playerselection.dds", Ring({80, 220, 90, 255}));
    WriteDds("ui/common/attachmentselection.dds", Ring({70, 170, 240, 255}));
    // The five trades' overalls, in the order of their trade numbers.
    const Rgba overalls[] = {{230, 140, 50, 255}, {230, 200, 60, 255}, {235, 235, 230, 255}, {70, 110, 190, 255},
                             {60, 140, 80, 255}};
    for (int i = 0; i < 5; ++i)
        WriteDds("resources/models/people/worker/maps/driver" + std::to_string(i + 1) + ".dds", Overalls(overalls[i]));
    SiteMachineEffects();
    return g_Failed ? 1 : 0;
}
