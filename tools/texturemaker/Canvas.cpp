/*
 * Draws filled polygons and block-letter text onto a Canvas and saves it as a 24-bit BMP or a
 * 32-bit TGA. Polygon measures how much of each pixel it covers by testing sixteen sample points
 * and passes that share, times alpha, to Blend. Text turns each known letter into scaled squares
 * drawn with Rect. Both writers clamp and round the float channels through Byte, repack them in B,
 * G, R order and hand the buffer to an encoder, whose bytes WriteBytes saves after creating the
 * folder.
 */
#include "tools/texturemaker/Canvas.h"

#include "graphics/BitmapCodec.h"
#include "graphics/TargaCodec.h"

#include <fstream>

namespace {

// A 5 x 7 block font holding the letters the pictures spell, a row a string.
const char* const* Glyph(char c) {
    // Only the listed capitals exist; anything else, such as J, Q, digits, lowercase or a space,
    // gets nullptr back.
    static const struct {
        char letter;
        const char* rows[7];
    } font[] = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    };
    for (const auto& g : font)
        if (g.letter == c) return g.rows;
    return nullptr;
}

}  // namespace

void Canvas::Polygon(const std::vector<std::pair<float, float>>& corners, const Rgb& color, float alpha) {
    if (corners.size() < 3) return;
    // The bounding box starts at the first corner, so it is always a real extent of the shape.
    float x0 = corners[0].first, x1 = x0, y0 = corners[0].second, y1 = y0;
    for (const auto& [x, y] : corners) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // Even-odd rule on a four by four grid of samples in each pixel.
    auto inside = [&](float px, float py) {
        bool in = false;
        // j trails i and starts at the last corner, so the final edge closes the shape back to the
        // first corner.
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto& [xi, yi] = corners[i];
            const auto& [xj, yj] = corners[j];
            // A horizontal edge fails the straddle test before the division, so equal yi and yj
            // never divide by zero.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    // The box is widened by one pixel on each side so pixels touched only by a fractional edge
    // still get sampled.
    ForBox(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, float, float) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx) hits += inside(float(x) + (sx + 0.5f) / 4, float(y) + (sy + 0.5f) / 4);
        // For example, 8 of 16 samples inside with alpha 0.8 blends at 0.4.
        Blend(x, y, color, alpha * float(hits) / 16);
    });
}

void Canvas::Text(const std::string& text, float x, float y, float scale, const Rgb& color, float alpha) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char* const* rows = Glyph(text[i]);
        if (!rows) continue;
        // Each letter takes five columns plus one gap; at scale 2 the third character starts at x
        // + 24. Skipped characters still advance, so a space leaves a gap.
        const float left = x + float(i) * 6 * scale;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (rows[r][c] == '#')
                    Rect(left + c * scale, y + r * scale, left + (c + 1) * scale, y + (r + 1) * scale, color, alpha);
    }
}

// Clamping before rounding keeps 300 at 255 and -5 at 0 instead of wrapping.
uint8_t Byte(float v) { return uint8_t(std::lround(std::max(0.0f, std::min(255.0f, v)))); }

bool WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The error_code form keeps a folder failure from throwing; the write below then fails and the
    // function returns false.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteBmp(const Canvas& canvas, const std::filesystem::path& file) {
    // Pixels are packed row after row from the top, three bytes each, with no row padding.
    std::vector<uint8_t> rows(size_t(canvas.Width()) * canvas.Height() * 3);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb& c = canvas.At(x, y);
            uint8_t* p = &rows[(size_t(y) * canvas.Width() + x) * 3];
            p[0] = Byte(c.b);
            p[1] = Byte(c.g);
            p[2] = Byte(c.r);
        }
    }
    return WriteBytes(file, EncodeBitmap(canvas.Width(), canvas.Height(), 24, rows.data()));
}

bool WriteTga(const Canvas& canvas, const std::filesystem::path& file) {
    std::vector<uint8_t> pixels(size_t(canvas.Width()) * canvas.Height() * 4);  // B, G, R, A
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb& c = canvas.At(x, y);
            uint8_t* p = &pixels[(size_t(y) * canvas.Width() + x) * 4];
            p[0] = Byte(c.b);
            p[1] = Byte(c.g);
            p[2] = Byte(c.r);
            // The canvas has no alpha of its own, so every pixel is written fully opaque.
            p[3] = 255;
        }
    }
    zuTargaHeader header;
    header.imageType = 2;
    header.width = uint16_t(canvas.Width());
    header.height = uint16_t(canvas.Height());
    header.pixelDepth = 32;
    // In the TGA descriptor the low four bits give the alpha depth, here eight bits.
    header.descriptor = 8;
    return WriteBytes(file, EncodeTarga(header, pixels.data(), pixels.size(), false, true));
}
