// The painting kit of the picture tool: a floating-point RGB canvas with
// soft-edged shapes and a small block font, and the writers of its pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Channels are floats on the 0–255 scale that Hex produces, not 0–1. Nothing clamps them, and Mix
// with t in 0..1 keeps them between its two inputs.
struct Rgb {
    float r, g, b;
};

// Splits a 0xRRGGBB value into its three bytes, so 0x102030 gives {16, 32, 48}; bits above the low
// 24 are dropped.
inline Rgb Hex(uint32_t rgb) { return {float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF)}; }

// Linear blend: t = 0 gives a, t = 1 gives b, and t = 0.25 between 0 and 200 gives 50. t is not
// clamped, so values outside 0..1 extrapolate.
inline Rgb Mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline float Clamp01(float v) { return std::max(0.0f, std::min(1.0f, v)); }

// A picture in floating-point RGB, painted back to front with soft edges of
// about one pixel.
class Canvas {
public:
    // Pixels are stored row by row at index y * width + x and start black, so a pixel that no call
    // paints stays exactly {0, 0, 0}.
    Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(size_t(width) * height, Rgb{0, 0, 0}) {}

    // Every shape paints through here, so later calls cover earlier ones. Off-canvas pixels and
    // alpha at or below 0 are ignored, and alpha above 1 counts as 1. Painting 200 over black at
    // alpha 0.25 leaves 50.
    void Blend(int x, int y, const Rgb& color, float alpha) {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || alpha <= 0) return;
        Rgb& p = m_Pixels[size_t(y) * m_Width + x];
        p = Mix(p, color, Clamp01(alpha));
    }

    void VerticalGradient(const Rgb& top, const Rgb& bottom, int fromY, int toY) {
        for (int y = std::max(0, fromY); y < std::min(m_Height, toY); ++y) {
            // t runs from 0 on row fromY to exactly 1 on row toY - 1, so both end colours appear,
            // and the max guards a one-row span. Rows outside [fromY, toY) are untouched, and
            // alpha 1 replaces whatever was there.
            const Rgb c = Mix(top, bottom, float(y - fromY) / float(std::max(1, toY - fromY - 1)));
            for (int x = 0; x < m_Width; ++x) Blend(x, y, c, 1);
        }
    }

    // A light that fades with the square of its distance.
    void Glow(float cx, float cy, float radius, const Rgb& color, float strength) {
        ForBox(cx - radius, cy - radius, cx + radius, cy + radius, [&](int x, int y, float px, float py) {
            // d is the distance as a fraction of the radius, and the alpha is strength * (1 - d)²:
            // a quarter of strength halfway out and zero at the radius.
            const float d = std::hypot(px - cx, py - cy) / radius;
            if (d < 1) Blend(x, y, color, strength * (1 - d) * (1 - d));
        });
    }

    void Disc(float cx, float cy, float radius, const Rgb& color, float alpha = 1) {
        ForBox(cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1, [&](int x, int y, float px, float py) {
            // The alpha ramps over one pixel. A pixel centre at radius - 0.5 or nearer is fully
            // covered, one at radius + 0.5 not at all, and one at exactly the radius gets half.
            // The box is one pixel wider so this fringe is reached.
            Blend(x, y, color, alpha * Clamp01(radius - std::hypot(px - cx, py - cy) + 0.5f));
        });
    }

    void Ring(float cx, float cy, float inner, float outer, const Rgb& color, float alpha = 1) {
        ForBox(cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, [&](int x, int y, float px, float py) {
            const float d = std::hypot(px - cx, py - cy);
            // The product of two such ramps: full between inner + 0.5 and outer - 0.5, and fading
            // across each rim.
            Blend(x, y, color, alpha * Clamp01(outer - d + 0.5f) * Clamp01(d - inner + 0.5f));
        });
    }

    void Rect(float x0, float y0, float x1, float y1, const Rgb& color, float alpha = 1) {
        ForBox(x0, y0, x1, y1, [&](int x, int y, float px, float py) {
            // Each side ramps like Disc's rim, so a pixel is fully covered only when it lies
            // wholly within [x0, x1] × [y0, y1]. Rect(0, 0, 16, 16) fills pixels 0–15, and Rect(7,
            // 0, 8, 16) fills only column 7.
            const float cover = Clamp01(px - x0 + 0.5f) * Clamp01(x1 - px + 0.5f) * Clamp01(py - y0 + 0.5f) *
                                Clamp01(y1 - py + 0.5f);
            Blend(x, y, color, alpha * cover);
        });
    }

    // A stroke of the given width between two points, with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, const Rgb& color, float alpha = 1) {
        const float half = width / 2;
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = std::max(1e-6f, dx * dx + dy * dy);
        ForBox(std::min(x0, x1) - half - 1, std::min(y0, y1) - half - 1, std::max(x0, x1) + half + 1,
               std::max(y0, y1) + half + 1, [&](int x, int y, float px, float py) {
                   // t projects the pixel centre onto the segment and is clamped to its ends, so
                   // beyond an end the distance is to that end point, which rounds the caps. The
                   // length floor turns a zero-length line into a dot instead of dividing by zero.
                   const float t = Clamp01(((px - x0) * dx + (py - y0) * dy) / length2);
                   const float d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
                   Blend(x, y, color, alpha * Clamp01(half - d + 0.5f));
               });
    }

    // Fills everything below a rolling line of two waves.
    void Hills(float baseY, float amplitude, float wavelength, float phase, const Rgb& top, const Rgb& bottom) {
        for (int x = 0; x < m_Width; ++x) {
            const float u = float(x) / wavelength + phase;
            // The two wave weights sum to 1, so the edge stays within baseY ± amplitude. The main
            // wave repeats every wavelength pixels, since 6.2832 is about 2π.
            const float edge = baseY - amplitude * (0.7f * std::sin(u * 6.2832f) + 0.3f * std::sin(u * 15.7f + 1.3f));
            // Starting one row above the edge catches the partly covered row. The colour runs from
            // top at the edge to bottom at the last row, and the alpha ramps across the pixel the
            // edge crosses.
            for (int y = std::max(0, int(edge) - 1); y < m_Height; ++y) {
                const float t = Clamp01((float(y) - edge) / std::max(1.0f, float(m_Height) - edge));
                Blend(x, y, Mix(top, bottom, t), Clamp01(float(y) + 0.5f - edge));
            }
        }
    }

    // A filled polygon of any shape, its corners in order; the edges are
    // softened by sampling each pixel at sixteen points.
    void Polygon(const std::vector<std::pair<float, float>>& corners, const Rgb& color, float alpha = 1);

    void Text(const std::string& text, float x, float y, float scale, const Rgb& color, float alpha = 1);
    // Six units per character less one, times scale: "DOZER" at scale 1 is 29 pixels wide, and an
    // empty string gives -scale.
    static float TextWidth(const std::string& text, float scale) { return (float(text.size()) * 6 - 1) * scale; }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // There is no bounds check, so x and y must lie on the canvas.
    const Rgb& At(int x, int y) const { return m_Pixels[size_t(y) * m_Width + x]; }

private:
    template <class F>
    void ForBox(float x0, float y0, float x1, float y1, F paint) {
        // The box is clipped to the canvas and rounded outward so partly covered pixels are
        // included. Each pixel is handed both its integer position and its centre, and a box
        // wholly off the canvas paints nothing.
        const int left = std::max(0, int(std::floor(x0))), top = std::max(0, int(std::floor(y0)));
        const int right = std::min(m_Width - 1, int(std::ceil(x1))), bottom = std::min(m_Height - 1, int(std::ceil(y1)));
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) paint(x, y, float(x) + 0.5f, float(y) + 0.5f);
    }

    int m_Width, m_Height;
    // Holds m_Width * m_Height pixels in the row order that At and Blend index.
    std::vector<Rgb> m_Pixels;
};

uint8_t Byte(float v);
bool WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
bool WriteBmp(const Canvas& canvas, const std::filesystem::path& file);
bool WriteTga(const Canvas& canvas, const std::filesystem::path& file);
