// envgen <content folder>: writes the pictures of the job site's sky, sun,
// clouds, water, trees and particles. Everything is drawn from small formulas
// and a fixed hash, so the files come out the same on every run.
#include "platform/d3dx9/DDSFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Set by WriteFile when a file cannot be written. The remaining files are still written, and main
// then returns 1.
bool g_Failed = false;

// Four channels, rows top first; stored as B, G, R, A.
struct Image {
    int width, height;
    std::vector<uint8_t> pixels;
    // Pixels start at zero: black and fully clear.
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * h * 4, 0) {}
    // Stores one pixel from channel values on a 0 to 255 scale. Values are clamped and then
    // rounded, so 300 gives 255, -5 gives 0 and 127.6 gives 128. The bytes go B, G, R, A, the
    // order that 32-bit TGA and the little-endian A8R8G8B8 layout both read.
    void Set(int x, int y, float r, float g, float b, float a) {
        uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 255.0f))); };
        p[0] = byte(b), p[1] = byte(g), p[2] = byte(r), p[3] = byte(a);
    }
};

// A fixed hash of a lattice point, in [0, 1).
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps modulo 2^32, so negative coordinates cast to uint32_t hash as
    // well, and the result is the same on every run.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits over 2^24 give a value below 1, and a float holds 24-bit integers exactly.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

// Smooth value noise that wraps every `period` lattice cells.
float Noise(float x, float y, int period, int seed) {
    // Uses floor rather than a cast, so a negative coordinate takes the cell to its left.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    // Smoothstep weights, 3t^2 - 2t^3, are flat at the cell corners, so neighbouring cells join
    // without creases. For example, fx = 0.5 gives 0.5 and fx = 0.25 gives 0.15625.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Lattice indexes are taken modulo period, negatives too: -1 with period 4 becomes 3, and x0 +
    // 1 = 4 becomes 0. This makes the noise repeat every period cells, so period must be positive.
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    // A bilinear blend of the four corner hashes, so the result stays in [0, 1).
    return a + (b - a) * sy;
}

// Three octaves over the whole picture, wrapping at its edges.
float Clouds(float u, float v, int seed) {
    float sum = 0, amp = 0.5f, total = 0;
    // The octaves use 4, 8 and 16 cells with weights 0.5, 0.25 and 0.125. Since u and v run over
    // [0, 1), each octave covers exactly its period, so the picture tiles.
    for (int octave = 0, cells = 4; octave < 3; ++octave, cells *= 2, amp *= 0.5f) {
        sum += amp * Noise(u * cells, v * cells, cells, seed + octave);
        total += amp;
    }
    // Dividing by the weights' sum, 0.875, keeps the result in [0, 1).
    return sum / total;
}

void WriteFile(const std::string& root, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path(root) / name;
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.string().c_str(), "wb");
    // A failed open or a short write marks the run as failed.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "envgen: cannot write %s\n", path.string().c_str());
        g_Failed = true;
    }
    // The file is closed only when it was opened.
    if (file) std::fclose(file);
}

// Uncompressed 32-bit TGA, rows top first.
void WriteTga(const std::string& root, const std::string& name, const Image& image) {
    std::vector<uint8_t> bytes(18, 0);
    // Image type 2: uncompressed true-colour.
    bytes[2] = 2;
    // Width and height are little-endian 16-bit fields, so sides above 65535 would not fit; the
    // pictures here are at most 256.
    bytes[12] = uint8_t(image.width & 0xFF), bytes[13] = uint8_t(image.width >> 8);
    bytes[14] = uint8_t(image.height & 0xFF), bytes[15] = uint8_t(image.height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // top first, 8 alpha bits
    // Image already stores B, G, R, A, so the pixels are copied as they are.
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    WriteFile(root, name, bytes);
}

// A round soft sprite: `edge` sets how quickly it fades toward the rim.
Image Sprite(int side, float r, float g, float b, float edge, int seed, float grain) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Pixel centres are mapped to [-1, 1], so d is 0 at the centre and 1 at the middle of
            // each edge. The corners, beyond 1, stay clear.
            const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // An edge above 1 narrows the glow and one below 1 fills it out: at d = 0.5, edge 2
            // gives 0.25 and edge 0.6 gives about 0.66.
            a = std::pow(a, edge);
            // Grain 0 gives n = 1 and no noise, while grain 0.5 lets the noise darken by up to
            // half.
            const float n = 1.0f - grain + grain * Clouds(float(x) / side, float(y) / side, seed);
            // Colour fades with the alpha too, so added (flare) sprites have no edges.
            image.Set(x, y, r * n * a, g * n * a, b * n * a, 255.0f * a * n);
        }
    return image;
}

Image Leaf() {
    const int side = 32;
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // A pointed oval along the diagonal with a darker midrib.
            const float u = (x + 0.5f) / side - 0.5f, v = (y + 0.5f) / side - 0.5f;
            // Rotates by 45 degrees, so the leaf lies along the diagonal.
            const float along = (u + v) * 0.7071f, across = (u - v) * 0.7071f;
            // The half-width is 0.22 at the centre and falls to zero at along = 0.5, giving the
            // pointed tips.
            const float half = 0.22f * (1.0f - (along * along) / 0.25f);
            const bool inside = half > 0 && std::fabs(across) < half;
            // Within 0.02 of the axis the colour drops to 70 percent. Outside the leaf the colour
            // is still written, but fully clear.
            const float rib = std::fabs(across) < 0.02f ? 0.7f : 1.0f;
            image.Set(x, y, 150 * rib, 140 * rib, 40 * rib, inside ? 255.0f : 0.0f);
        }
    return image;
}

// A sky face: blue deepening upward, paler at the horizon (the bottom row).
Image SkySide(int side, int seed) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Divides by side - 1, so side must be above 1.
            const float up = 1.0f - float(y) / (side - 1);  // 0 at the bottom
            const float haze = 6.0f * (Clouds(float(x) / side, float(y) / side, seed) - 0.5f);
            // The bottom row is (190, 215, 240) and the top row (70, 135, 220). Haze moves red and
            // green by at most 3.
            image.Set(x, y, 190 - 120 * up + haze, 215 - 80 * up + haze, 240 - 20 * up, 255);
        }
    return image;
}

// The flat colour equals SkySide's top row without haze, so the top face meets the side faces.
Image SkyTop(int side) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.Set(x, y, 70, 135, 220, 255);
    return image;
}

Image CloudLayer(int side, int seed, float cover) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float c = Clouds(float(x) / side, float(y) / side, seed);
            // Noise below cover is clear, and above it the alpha rises steeply. With cover 0.55, c
            // = 0.65 gives about 0.49, and c from about 0.755 up gives full alpha.
            const float a = std::clamp((c - cover) / (1.0f - cover) * 2.2f, 0.0f, 1.0f);
            // Shade runs from 235 to 255, brighter where the cloud is denser.
            const float shade = 235 + 20 * c;
            image.Set(x, y, shade, shade, shade, 255 * a);
        }
    return image;
}

Image Ring(int side, float r, float g, float b) {
    Image image(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha peaks at d = 0.75 and fades to nothing 0.125 either side, so the ring lies
            // between 0.625 and 0.875.
            const float a = std::clamp(1.0f - std::fabs(d - 0.75f) * 8.0f, 0.0f, 1.0f);
            // Colour is scaled by alpha, as in Sprite.
            image.Set(x, y, r * a, g * a, b * a, 255 * a);
        }
    return image;
}

// A round-crowned broadleaf tree on a short trunk, standing on the bottom row.
Image Tree() {
    const int w = 128, h = 256;
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w - 0.5f, up = 1.0f - (y + 0.5f) / h;
            // The trunk narrows upward and ends at up = 0.45.
            const bool trunk = std::fabs(u) < 0.05f + 0.03f * (0.3f - up) && up < 0.45f;
            // The crown is an ellipse centred at up = 0.6, with half-width 0.46 and half-height
            // 0.38 of the picture. Its edge is pushed in and out by lumpy, between 0.85 and 1.15.
            const float cu = u / 0.46f, cv = (up - 0.6f) / 0.38f;
            const float lumpy = 0.85f + 0.3f * Clouds(float(x) / w, float(y) / h, 21);
            const bool crown = cu * cu + cv * cv < lumpy;
            // The crown is tested first, so it wins where it overlaps the trunk.
            if (crown) {
                // Noise varies the brightness, and the (cv - cu) term adds a little light toward
                // the upper left.
                const float light = 0.7f + 0.5f * Clouds(float(x) / w * 2, float(y) / h * 2, 22) + 0.3f * (cv - cu) * 0.3f;
                image.Set(x, y, 50 * light, 110 * light, 40 * light, 255);
            } else if (trunk) {
                image.Set(x, y, 95, 70, 45, 255);
            } else {
                image.Set(x, y, 0, 0, 0, 0);
            }
        }
    return image;
}

DDSSurface Surface(uint32_t w, uint32_t h, uint32_t d, const std::vector<uint8_t>& bytes) {
    DDSSurface s;
    // Copies the bytes into the surface.
    s.width = w, s.height = h, s.depth = d, s.bytes = bytes;
    return s;
}

void WriteWater(const std::string& root) {
    const std::string folder = "resources/fx/shaders/water/";
    // The plain-texture water of devices without shaders: ripples, partly clear.
    const int side = 64;
    Image plain(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float c = Clouds(float(x) / side, float(y) / side, 31);
            // Alpha 190 keeps the water partly see-through.
            plain.Set(x, y, 40 + 40 * c, 95 + 50 * c, 130 + 60 * c, 190);
        }
    DDSImage flat;
    flat.kind = DDSKind::Texture2D, flat.format = DDSFormat::A8R8G8B8;
    flat.width = side, flat.height = side;
    flat.surfaces.push_back(Surface(side, side, 1, plain.pixels));
    WriteFile(root, folder + "fallback.dds", WriteDDS(flat));

    // The environment the water reflects: the sky faces of a cube.
    const int face = 16;
    DDSImage cube;
    cube.kind = DDSKind::Cube, cube.format = DDSFormat::A8R8G8B8;
    cube.width = face, cube.height = face, cube.faces = 6;
    // Face 2 gets the flat top colour and face 3 the ground colour. The other faces are sky sides
    // with seeds 40 + f.
    for (int f = 0; f < 6; ++f) {
        Image image = f == 2 ? SkyTop(face) : f == 3 ? Image(face, face) : SkySide(face, 40 + f);
        if (f == 3)
            for (int y = 0; y < face; ++y)
                for (int x = 0; x < face; ++x) image.Set(x, y, 90, 100, 80, 255);  // the ground below
        cube.surfaces.push_back(Surface(face, face, 1, image.pixels));
    }
    WriteFile(root, folder + "snow.dds", WriteDDS(cube));

    // The noise the ripples are drawn from, a volume that wraps on every axis.
    const int n = 16;
    DDSImage volume;
    volume.kind = DDSKind::Volume, volume.format = DDSFormat::A8R8G8B8;
    volume.width = n, volume.height = n, volume.depth = n;
    std::vector<uint8_t> bytes;
    // Slices are appended in z order into one buffer, which becomes the single surface of depth n.
    for (int z = 0; z < n; ++z) {
        Image slice(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Dividing x by 4 with period 4 spans the 16 pixels in exactly 4 cells, so each
                // slice tiles. The seed pair steps with z % 4, so the slices repeat every 4 in z.
                const float a = Noise(x / 4.0f, y / 4.0f, 4, 50 + z % 4), b = Noise(x / 4.0f, y / 4.0f, 4, 51 + z % 4);
                // Blends the two seeds' noise by (z % 4) / 4, which is 0, 0.25, 0.5 or 0.75.
                const float v = 255 * (a + (b - a) * (z % 4) / 4.0f);
                // Red carries the noise, green its inverse, and blue stays at 128.
                slice.Set(x, y, v, 255 - v, 128, 255);
            }
        bytes.insert(bytes.end(), slice.pixels.begin(), slice.pixels.end());
    }
    volume.surfaces.push_back(Surface(n, n, n, bytes));
    WriteFile(root, folder + "noisevolume.dds", WriteDDS(volume));
}

}  // namespace

int main(int argc, char** argv) {
    // Any other argument count prints the usage and returns 2, before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: envgen <content folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    WriteTga(root, "resources/particles/dust.tga", Sprite(64, 190, 165, 125, 1.5f, 1, 0.5f));
    WriteTga(root, "resources/particles/smoke.tga", Sprite(64, 120, 120, 125, 1.2f, 2, 0.4f));
    WriteTga(root, "resources/particles/leaf.tga", Leaf());
    const char* faces[4] = {"left", "right", "forward", "back"};
    for (int i = 0; i < 4; ++i)
        WriteTga(root, std::string("resources/worlds/skybox/sky_") + faces[i] + ".tga", SkySide(128, 10 + i));
    WriteTga(root, "resources/worlds/skybox/sky_top.tga", SkyTop(128));
    // The high layer's lower cover, 0.55, lets more cloud through than the low layer's 0.6.
    WriteTga(root, "resources/worlds/skybox/clouds_high.tga", CloudLayer(256, 60, 0.55f));
    WriteTga(root, "resources/worlds/skybox/clouds_low.tga", CloudLayer(256, 70, 0.6f));
    // Edge 0.6 gives a broad disc, and with grain 0 the seed has no effect.
    WriteTga(root, "resources/worlds/billboards/sun.tga", Sprite(64, 255, 250, 220, 0.6f, 3, 0.0f));
    WriteTga(root, "resources/worlds/billboards/flare_glow.tga", Sprite(64, 255, 220, 160, 2.0f, 4, 0.0f));
    WriteTga(root, "resources/worlds/billboards/flare_ring.tga", Ring(64, 160, 200, 255));
    WriteTga(root, "resources/worlds/billboards/flare_dot.tga", Sprite(32, 200, 255, 200, 3.0f, 5, 0.0f));
    WriteTga(root, "resources/worlds/billboards/tree_broadleaf.tga", Tree());
    WriteWater(root);
    // Returns 1 if any file failed to write.
    return g_Failed ? 1 : 0;
}
