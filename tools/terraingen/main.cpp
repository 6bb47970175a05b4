// terraingen: writes the sample site's ground images into the given content
// folder: an 8-bit heightmap of 257 x 257 pixels (gentle hills around a flat
// building area), a base colour image, three layer masks and their tiles
// (grass, dirt, rock) and a detail texture. Everything is computed from
// integer hashes, so the files come out the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kMapSize = 257;
constexpr int kBaseSize = 256;
constexpr int kTileSize = 128;

// The flat building area, in heightmap pixels, and its grey level.
constexpr int kPadMinX = 100, kPadMaxX = 170, kPadMinY = 92, kPadMaxY = 150;
constexpr float kPadGrey = 96.0f;
constexpr float kPadBlend = 14.0f;

struct Image {
    int width = 0, height = 0, channels = 1;
    std::vector<uint8_t> pixels;  // rows top first; BGR for colour
    Image(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c) {}
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
};

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Unit(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFF) / 65535.0f; }

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a lattice of the given cell size, 0..1.
float Noise(float x, float y, float cell, uint32_t seed) {
    const float fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = Smooth(fx - float(ix)), ty = Smooth(fy - float(iy));
    const float a = Unit(ix, iy, seed), b = Unit(ix + 1, iy, seed);
    const float c = Unit(ix, iy + 1, seed), d = Unit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fractal(float x, float y, float cell, uint32_t seed) {
    return 0.55f * Noise(x, y, cell, seed) + 0.3f * Noise(x, y, cell / 2, seed + 1) +
           0.15f * Noise(x, y, cell / 4, seed + 2);
}

uint8_t Byte(float v) {
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    return uint8_t(std::lround(v));
}

// 1 inside the building area, falling to 0 over the blend band around it.
float PadWeight(float x, float y) {
    const float dx = std::max(std::max(float(kPadMinX) - x, x - float(kPadMaxX)), 0.0f);
    const float dy = std::max(std::max(float(kPadMinY) - y, y - float(kPadMaxY)), 0.0f);
    const float d = std::sqrt(dx * dx + dy * dy);
    return d >= kPadBlend ? 0.0f : 1.0f - Smooth(d / kPadBlend);
}

float HillGrey(float x, float y) {
    // A broad rise toward the north-east corner, rolling hills over it.
    const float rise = 40.0f * (x + y) / float(2 * (kMapSize - 1));
    return 60.0f + rise + 120.0f * (Fractal(x, y, 64.0f, 7) - 0.35f);
}

Image MakeHeightmap() {
    Image image(kMapSize, kMapSize, 1);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            const float w = PadWeight(float(x), float(y));
            *image.At(x, y) = Byte(HillGrey(float(x), float(y)) * (1.0f - w) + kPadGrey * w);
        }
    return image;
}

// Steepness of the heightmap at a pixel, in grey levels per pixel.
float Slope(Image& map, int x, int y) {
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, kMapSize - 1);
    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, kMapSize - 1);
    const float gx = float(*map.At(x1, y) - *map.At(x0, y)) / float(x1 - x0);
    const float gy = float(*map.At(x, y1) - *map.At(x, y0)) / float(y1 - y0);
    return std::sqrt(gx * gx + gy * gy);
}

// Coverage of the three layers at a heightmap pixel: grass lies everywhere
// underneath, dirt on the building area and in worn patches, rock on the
// steeper and higher ground.
void Coverage(Image& map, int x, int y, float& dirt, float& rock) {
    const float fx = float(x), fy = float(y);
    const float patches = std::max(0.0f, (Noise(fx, fy, 24.0f, 31) - 0.68f) * 4.0f);
    dirt = std::min(1.0f, PadWeight(fx, fy) * 1.2f + patches);
    const float grey = float(*map.At(x, y));
    rock = std::min(1.0f, std::max(0.0f, (Slope(map, x, y) - 1.6f) * 0.8f) +
                              std::max(0.0f, (grey - 150.0f) / 30.0f));
}

Image MakeMask(Image& map, bool wantRock) {
    Image mask(kMapSize, kMapSize, 1);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x) {
            float dirt, rock;
            Coverage(map, x, y, dirt, rock);
            *mask.At(x, y) = Byte(255.0f * (wantRock ? rock : dirt));
        }
    return mask;
}

void Shade(uint8_t* bgr, float r, float g, float b, float light) {
    bgr[0] = Byte(b * light);
    bgr[1] = Byte(g * light);
    bgr[2] = Byte(r * light);
}

// A ground tile that repeats without seams: the noise wraps at the tile size.
Image MakeTile(float r, float g, float b, float grain, uint32_t seed) {
    Image tile(kTileSize, kTileSize, 3);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
            const float coarse = Unit((x / 8) % (kTileSize / 8), (y / 8) % (kTileSize / 8), seed);
            const float fine = Unit(x, y, seed + 17);
            Shade(tile.At(x, y), r, g, b, 1.0f + grain * (0.6f * coarse + 0.4f * fine - 0.5f));
        }
    return tile;
}

Image MakeBase(Image& map) {
    Image base(kBaseSize, kBaseSize, 3);
    const float scale = float(kMapSize - 1) / float(kBaseSize);
    for (int y = 0; y < kBaseSize; ++y)
        for (int x = 0; x < kBaseSize; ++x) {
            const int mx = std::min(int(float(x) * scale), kMapSize - 1);
            const int my = std::min(int(float(y) * scale), kMapSize - 1);
            float dirt, rock;
            Coverage(map, mx, my, dirt, rock);
            const float grain = 0.9f + 0.2f * Unit(x, y, 99);
            float r = 70.0f, g = 120.0f, b = 50.0f;
            r += (130.0f - r) * dirt, g += (100.0f - g) * dirt, b += (70.0f - b) * dirt;
            r += (125.0f - r) * rock, g += (120.0f - g) * rock, b += (115.0f - b) * rock;
            Shade(base.At(x, y), r, g, b, grain);
        }
    return base;
}

Image MakeDetail() {
    Image detail(kTileSize, kTileSize, 3);
    for (int y = 0; y < kTileSize; ++y)
        for (int x = 0; x < kTileSize; ++x) {
            const float v = 128.0f + 40.0f * (Unit(x, y, 5) - 0.5f);
            Shade(detail.At(x, y), v, v, v, 1.0f);
        }
    return detail;
}

bool g_Failed = false;

// Uncompressed TGA, rows top first: type 3 for grey, type 2 for colour.
void WriteTga(const std::string& root, const std::string& name, const Image& image) {
    const std::filesystem::path path = std::filesystem::path(root) / name;
    std::filesystem::create_directories(path.parent_path());
    uint8_t header[18] = {};
    header[2] = image.channels == 1 ? 3 : 2;
    header[12] = uint8_t(image.width & 0xFF);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height & 0xFF);
    header[15] = uint8_t(image.height >> 8);
    header[16] = uint8_t(image.channels * 8);
    header[17] = 0x20;
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file || std::fwrite(header, 1, sizeof header, file) != sizeof header ||
        std::fwrite(image.pixels.data(), 1, image.pixels.size(), file) != image.pixels.size()) {
        std::fprintf(stderr, "terraingen: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
    if (file) std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: terraingen <content folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    Image map = MakeHeightmap();
    WriteTga(root, "resources/worlds/heightmap/samplesite.tga", map);
    WriteTga(root, "resources/worlds/groundmasks/samplesite_dirt.tga", MakeMask(map, false));
    WriteTga(root, "resources/worlds/groundmasks/samplesite_rock.tga", MakeMask(map, true));
    Image full(kMapSize, kMapSize, 1);
    for (uint8_t& p : full.pixels) p = 255;
    WriteTga(root, "resources/worlds/groundmasks/samplesite_grass.tga", full);
    WriteTga(root, "resources/worlds/groundtiles/grass.tga", MakeTile(72, 118, 48, 0.35f, 11));
    WriteTga(root, "resources/worlds/groundtiles/dirt.tga", MakeTile(128, 98, 66, 0.4f, 12));
    WriteTga(root, "resources/worlds/groundtiles/rock.tga", MakeTile(124, 120, 114, 0.5f, 13));
    WriteTga(root, "resources/worlds/groundtiles/detail.tga", MakeDetail());
    WriteTga(root, "resources/worlds/groundtiles/samplesite_base.tga", MakeBase(map));
    return g_Failed ? 1 : 0;
}
