/*
 * Paints the game's interface pictures on Canvas objects and writes them under a content folder as
 * BMP or TGA files. Each exported Write function builds every picture on a fresh Canvas, mostly
 * through the painters in the anonymous namespaces, and names each file below a fixed subpath of
 * the given content path. Once a write fails, the function writes none of its remaining pictures
 * and returns false. Painting runs back to front: each Canvas call blends over what earlier calls
 * left, so the order of calls decides what lies in front. WriteKeyedTga is the one writer here
 * that builds its bytes itself, turning pixels of an exact key colour transparent.
 */
#include "tools/texturemaker/Pictures.h"

#include "graphics/BitmapCodec.h"
#include "graphics/TargaCodec.h"
#include "tools/texturemaker/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The publisher's mark: a bracken frond in a bronze ring on slate.
Canvas PublisherSplash() {
    Canvas c(512, 512);
    c.VerticalGradient(Hex(0x1b2330), Hex(0x0b0e13), 0, 512);
    // The glow lightens the centre of the gradient before the ring and the frond go on top of it.
    c.Glow(256, 256, 300, Hex(0x3a4a5e), 0.6f);
    const Rgb bronze = Hex(0xc08a4a), leaf = Hex(0x9cc46a), leafDark = Hex(0x5e8a3c);
    // A 12-pixel bronze band, with a thinner, fainter ring just inside it.
    c.Ring(256, 256, 168, 180, bronze);
    c.Ring(256, 256, 156, 159, bronze, 0.6f);
    // The frond: leaflets that rise and droop again, alternating along a
    // curved stem and shrinking towards the tip, each with lobes on both sides.
    auto stemX = [](float t) { return 256 + 18 * std::sin(t * 3.1416f); };
    // Leaflet i sits at t = i / 12 up the stem. Its length falls from 112 at the base to about 20
    // at the last, and its width from 11 to about 3.7.
    const int leaves = 12;
    for (int i = 0; i < leaves; ++i) {
        const float t = float(i) / float(leaves);
        const float length = 100 * (1 - t) + 12;
        const float width = 8 * (1 - t) + 3;
        for (int side = -1; side <= 1; side += 2) {
            // The right-hand leaflet starts half a step further up, so the two sides alternate.
            // Bases rise 240 pixels from y 372, and stemX sways them up to 18 pixels right at the
            // stem's middle.
            const float baseT = t + (side > 0 ? 0.5f / leaves : 0.0f);
            const float bx = stemX(baseT), by = 372 - baseT * 240;
            auto at = [&](float u, float& x, float& y) {
                // The leaflet runs outward by u * length on its side while rising by length *
                // (0.55u - 0.45u²). That rise peaks near u = 0.61 at about 0.17 of the length and
                // sinks back to 0.1 at the tip. A 112-pixel leaflet tops out near 19 pixels above
                // its base and ends about 11 above it.
                x = bx + side * length * u;
                y = by - length * (0.55f * u - 0.45f * u * u);
            };
            const int steps = 10;
            // Ten segments per leaflet. The midrib narrows to 30% of the width at the tip, and a
            // lobe disc sits above and below each segment's midpoint, with the two shades swapping
            // each segment.
            for (int k = 0; k < steps; ++k) {
                float x0, y0, x1, y1;
                at(float(k) / steps, x0, y0);
                at(float(k + 1) / steps, x1, y1);
                const float u = float(k) / steps;
                c.Line(x0, y0, x1, y1, width * (1 - 0.7f * u), leafDark);
                const float lobe = width * (1.1f - 0.8f * u);
                c.Disc((x0 + x1) / 2, (y0 + y1) / 2 - lobe * 0.7f, lobe * 0.55f, k % 2 ? leaf : leafDark);
                c.Disc((x0 + x1) / 2, (y0 + y1) / 2 + lobe * 0.7f, lobe * 0.55f, k % 2 ? leafDark : leaf);
            }
        }
    }
    // The stem goes on after the leaflets so it lies over their bases. Its 40 segments run from y
    // 392 up to 122, 20 pixels past each end of the leaflet row, narrowing from 6 to about 2.
    for (int i = 0; i < 40; ++i) {
        const float t0 = float(i) / 40, t1 = float(i + 1) / 40;
        c.Line(stemX(t0), 392 - t0 * 270, stemX(t1), 392 - t1 * 270, 6 - 4 * t0, Hex(0x4a6e2e));
    }
    return c;
}

// The title picture: dusk over the hills, a tower crane at work and the
// game's name across the sky.
Canvas GameSplash() {
    Canvas c(800, 600);
    // The gradient ends exactly on its bottom colour at row 429. The rectangle below fills rows
    // 430–599 with that same colour, so the horizon has no seam.
    c.VerticalGradient(Hex(0x223559), Hex(0xf0a25a), 0, 430);
    c.Rect(0, 430, 800, 600, Hex(0xf0a25a));
    // The glow comes first and the sun disc goes on top of it, on the same centre.
    c.Glow(560, 405, 320, Hex(0xffc27a), 0.5f);
    c.Disc(560, 405, 58, Hex(0xffdf9a));
    // Hill layers go from far to near, each painting over the one before.
    c.Hills(430, 26, 520, 0.15f, Hex(0x6a5a7e), Hex(0x4a4466));
    c.Hills(478, 30, 640, 0.55f, Hex(0x3d5a3a), Hex(0x263a26));

    // The crane stands on the middle hills.
    const Rgb steel = Hex(0x1a1c24);
    const float towerX = 230, foot = 480, top = 232;
    c.Line(towerX - 9, foot, towerX - 9, top, 4, steel);
    c.Line(towerX + 9, foot, towerX + 9, top, 4, steel);
    // One panel every 24 pixels, each with a diagonal and a crossbar. The loop runs while y > 252,
    // so ten panels start at 480 down to 264, and the last ends at 240, eight pixels below the
    // jib.
    for (float y = foot; y > top + 20; y -= 24) {
        c.Line(towerX - 9, y, towerX + 9, y - 24, 2.5f, steel);
        c.Line(towerX - 9, y - 24, towerX + 9, y - 24, 2.5f, steel);
    }
    c.Line(towerX, top - 34, towerX, top, 5, steel);           // the peak
    c.Line(towerX - 95, top, towerX + 230, top, 7, steel);     // jib and counter-jib
    c.Line(towerX, top - 34, towerX + 200, top - 2, 2, steel);  // tie to the jib
    c.Line(towerX, top - 34, towerX - 85, top - 2, 2, steel);
    c.Rect(towerX - 98, top + 3, towerX - 62, top + 26, steel);  // counterweight
    c.Rect(towerX + 12, top + 3, towerX + 30, top + 20, steel);  // cab
    // The load hangs from a point 175 pixels out along the jib.
    c.Line(towerX + 175, top, towerX + 175, 372, 1.5f, steel);   // the cable and its load
    c.Rect(towerX + 168, 372, towerX + 182, 380, steel);
    c.Rect(towerX + 140, 384, towerX + 210, 392, Hex(0x2a2420));

    // The nearest hills go on after the crane, in front of everything painted so far.
    c.Hills(528, 16, 900, 0.3f, Hex(0x2b3b22), Hex(0x141c12));
    // A house frame going up in the foreground.
    const Rgb timber = Hex(0x0f130d);
    // Five posts, at x 560, 595, 630, 665 and 700.
    for (float x = 560; x <= 700; x += 35) c.Line(x, 530, x, 470, 5, timber);
    c.Line(555, 470, 705, 470, 5, timber);
    // The two rafters meet at (630, 420), above the middle post.
    c.Line(548, 476, 630, 420, 5, timber);
    c.Line(630, 420, 712, 476, 5, timber);
    c.Line(552, 530, 708, 530, 6, timber);

    const std::string title = "BRACKENFOLD";
    // At scale 10 the 11-letter title is (66 - 1) * 10 = 650 pixels wide, so x = 75 centres it.
    const float scale = 10, x = (800 - Canvas::TextWidth(title, scale)) / 2, y = 64;
    // The shadow goes first, offset and half transparent, so the main lettering covers all of it
    // but its lower-right fringe.
    c.Text(title, x + 5, y + 6, scale, Hex(0x101018), 0.55f);
    c.Text(title, x, y, scale, Hex(0xf6ecd0));
    // 7 * scale is the text height these layouts use. The bronze rule sits 14 pixels under it and
    // is as wide as the title.
    c.Line(x, y + 7 * scale + 14, x + Canvas::TextWidth(title, scale), y + 7 * scale + 14, 3, Hex(0xc08a4a));
    return c;
}

// A builder's drawing: a house front on blueprint paper.
Canvas BlueprintSplash() {
    Canvas c(512, 512);
    c.VerticalGradient(Hex(0x1f5592), Hex(0x163f70), 0, 512);
    const Rgb ink = Hex(0xe8f0ff);
    // A line every 16 pixels, brighter where the position is a multiple of 64; one loop draws both
    // directions.
    for (int i = 0; i <= 512; i += 16) {
        const float alpha = i % 64 == 0 ? 0.22f : 0.09f;
        c.Line(float(i), 0, float(i), 512, 1, ink, alpha);
        c.Line(0, float(i), 512, float(i), 1, ink, alpha);
    }
    const float w = 3;
    c.Line(136, 250, 136, 420, w, ink);  // walls
    c.Line(376, 250, 376, 420, w, ink);
    c.Line(110, 420, 402, 420, w, ink);  // ground line
    c.Line(116, 262, 256, 150, w, ink);  // roof
    c.Line(256, 150, 396, 262, w, ink);
    c.Line(116, 262, 396, 262, w, ink);
    c.Line(322, 196, 322, 160, w, ink);  // chimney
    c.Line(346, 215, 346, 160, w, ink);
    c.Line(322, 160, 346, 160, w, ink);
    // Two 50 × 44 windows, each split into four panes by the thinner lines at its midpoints.
    for (float left : {166.0f, 296.0f}) {  // windows with their bars
        c.Line(left, 292, left + 50, 292, w, ink);
        c.Line(left, 336, left + 50, 336, w, ink);
        c.Line(left, 292, left, 336, w, ink);
        c.Line(left + 50, 292, left + 50, 336, w, ink);
        c.Line(left + 25, 292, left + 25, 336, 1.5f, ink);
        c.Line(left, 314, left + 50, 314, 1.5f, ink);
    }
    c.Line(234, 340, 234, 420, w, ink);  // door
    c.Line(278, 340, 278, 420, w, ink);
    c.Line(234, 340, 278, 340, w, ink);
    c.Disc(270, 382, 3, ink);
    // The dimension line under the front.
    c.Line(136, 454, 376, 454, 1.5f, ink);
    c.Line(136, 444, 136, 464, 1.5f, ink);
    c.Line(376, 444, 376, 464, 1.5f, ink);
    // Each end of the dimension line gets two short strokes back from its tick, forming arrowheads
    // that point outward.
    c.Line(136, 454, 148, 448, 1.5f, ink);
    c.Line(136, 454, 148, 460, 1.5f, ink);
    c.Line(376, 454, 364, 448, 1.5f, ink);
    c.Line(376, 454, 364, 460, 1.5f, ink);
    return c;
}

// A slate panel with a warm rim and its words in the middle.
Canvas WaitPanel(const std::string& words) {
    Canvas c(256, 64);
    c.VerticalGradient(Hex(0x2c3644), Hex(0x161c25), 0, 64);
    // Light rims on the top and left and darker ones on the bottom and right make the panel read
    // as raised.
    c.Rect(0, 0, 255, 1, Hex(0xc08a4a));
    c.Rect(0, 62, 255, 63, Hex(0x6a4a26));
    c.Rect(0, 0, 1, 63, Hex(0xc08a4a));
    c.Rect(254, 0, 255, 63, Hex(0x6a4a26));
    // For "PLEASE WAIT" at scale 3 the width is (66 - 1) * 3 = 195, so x = floor(61 / 2) = 30. y =
    // floor((64 - 21) / 2) = 21 centres the 21-pixel-tall text.
    const float scale = 3, x = std::floor((256 - Canvas::TextWidth(words, scale)) / 2), y = std::floor((64 - 7 * scale) / 2);
    // A half-transparent black copy two pixels down and right acts as a drop shadow.
    c.Text(words, x + 2, y + 2, scale, Hex(0x000000), 0.5f);
    c.Text(words, x, y, scale, Hex(0xf6ecd0));
    return c;
}

// An events-window picture: a sky in the event's tones over rolling hills, a
// sun, and the kind of event spelled on a dark strip along the bottom.
Canvas EventPicture(const std::string& words, uint32_t skyTop, uint32_t skyBottom, uint32_t sun) {
    Canvas c(128, 96);
    c.VerticalGradient(Hex(skyTop), Hex(skyBottom), 0, 96);
    // The sun's glow and disc share a centre in the upper right. Its colour is the only tone,
    // besides the sky, that each event sets.
    c.Glow(96, 24, 30, Hex(sun), 0.6f);
    c.Disc(96, 24, 10, Hex(sun));
    c.Hills(62, 6, 70, 0.8f, Hex(0x6f8a4a), Hex(0x3e5230));
    c.Hills(70, 4, 45, 2.1f, Hex(0x55703a), Hex(0x2c3a22));
    // The 85% strip darkens the bottom rows without wholly hiding the hills. The name is centred
    // on it at scale 2, so "MATERIALS", 106 pixels wide, starts at x 11.
    c.Rect(0, 76, 127, 95, Hex(0x161c25), 0.85f);
    const float scale = 2, x = std::floor((128 - Canvas::TextWidth(words, scale)) / 2);
    c.Text(words, x, 79, scale, Hex(0xf6ecd0));
    return c;
}

}  // namespace

bool WriteSplashPictures(const std::filesystem::path& content) {
    const std::filesystem::path ui = content / "ui";
    // The chain stops at the first failed write, and the pictures after it are not even painted.
    return WriteBmp(PublisherSplash(), ui / "publisher_splash.bmp") && WriteBmp(GameSplash(), ui / "game_splash.bmp") &&
           WriteBmp(BlueprintSplash(), ui / "splash.bmp");
}

bool WriteWaitPictures(const std::filesystem::path& content) {
    const std::filesystem::path common = content / "ui" / "qor_common";
    return WriteTga(WaitPanel("PLEASE WAIT"), common / "please_wait.tga") &&
           WriteTga(WaitPanel("LOADING"), common / "loading.tga") && WriteTga(WaitPanel("SAVING"), common / "saving.tga");
}

bool WriteEventPictures(const std::filesystem::path& content) {
    const std::filesystem::path events = content / "ui" / "qor_event";
    const struct {
        const char* file;
        const char* words;
        uint32_t skyTop, skyBottom, sun;
    } pictures[] = {
        {"weather.tga", "WEATHER", 0x4a5f78, 0xa9b8c6, 0xf2e6c0},
        {"visitors.tga", "VISITORS", 0x3f7fc0, 0xbfe0f5, 0xffe58a},
        {"donation.tga", "DONATION", 0x5a6fa8, 0xe8c89a, 0xffd27a},
        {"herd.tga", "HERD", 0x8a5a3a, 0xe0b070, 0xffcf70},
        {"money.tga", "MONEY", 0x2f6a4f, 0xa8d8b0, 0xfff0a0},
        {"materials.tga", "MATERIALS", 0x5c5c6a, 0xc8c0b0, 0xf0d8a0},
    };
    // The error code keeps create_directories from throwing, and its outcome is not checked here.
    std::error_code ec;
    std::filesystem::create_directories(events, ec);
    for (const auto& p : pictures)
        if (!WriteTga(EventPicture(p.words, p.skyTop, p.skyBottom, p.sun), events / p.file)) return false;
    return true;
}

namespace {

// A 16-pixel slab like the push buttons' (light rim top-left, dark rim
// bottom-right; pressed: the other way round) in the state's tone.
void Slab(Canvas& c, int tone, bool pressed) {
    // The tone sets red and green, and blue is 0x20 higher, capped at 255, so tone 0x70 gives
    // 0x707090. The tone must stay within 0..255, or its shifted bits spill into the other
    // channels.
    const Rgb face = Hex(uint32_t((tone << 16) | (tone << 8) | std::min(255, tone + 0x20)));
    c.Rect(0, 0, float(c.Width()), float(c.Height()), face);
    const Rgb light = Mix(face, Hex(0xffffff), 0.45f), dark = Mix(face, Hex(0x000000), 0.5f);
    // Pressed swaps the rims, so the light falls from the bottom-right.
    const Rgb& topLeft = pressed ? dark : light;
    const Rgb& bottomRight = pressed ? light : dark;
    const float w = float(c.Width()), h = float(c.Height());
    // Half-pixel-thick rectangles give their row or column half coverage, so each rim blends
    // halfway into the face.
    c.Rect(0, 0, w - 1, 0.5f, topLeft);
    c.Rect(0, 0, 0.5f, h - 1, topLeft);
    c.Rect(0, h - 1.5f, w - 1, h - 1, bottomRight);
    c.Rect(w - 1.5f, 0, w - 1, h - 1, bottomRight);
}

// A solid triangle pointing one way (0 up, 1 down, 2 left, 3 right), drawn
// as steps one pixel apart.
void Arrow(Canvas& c, int direction, const Rgb& color) {
    for (int i = 0; i < 5; ++i) {
        const float a = 5.5f + float(i), half = float(i) + 0.5f;
        const float centre = 8.0f;
        // Directions 1 and 3 mirror 0 and 2 through 15 - a. Any value other than 0–2 falls to the
        // right-pointing case.
        switch (direction) {
        case 0: c.Rect(centre - half, a, centre + half - 1, a, color); break;
        case 1: c.Rect(centre - half, 15 - a, centre + half - 1, 15 - a, color); break;
        case 2: c.Rect(a, centre - half, a, centre + half - 1, color); break;
        default: c.Rect(15 - a, centre - half, 15 - a, centre + half - 1, color); break;
        }
    }
}

}  // namespace

bool WriteScrollPictures(const std::filesystem::path& content) {
    const std::filesystem::path common = content / "ui" / "common";
    const struct {
        const char* stem;
        int direction;
    } arrows[] = {{"UI_ScrollUpArrow", 0}, {"UI_ScrollDownArrow", 1}, {"UI_ScrollLeftArrow", 2}, {"UI_ScrollRightArrow", 3}};
    const struct {
        const char* ending;
        int tone;
        bool pressed;
    } states[] = {{"_N.bmp", 0x70, false}, {"_R.bmp", 0x90, false}, {"_C.bmp", 0x58, true}};
    // Four arrows in three states make twelve 16 × 16 files, each named stem plus ending, such as
    // "UI_ScrollUpArrow_N.bmp". The _C state is darker and pressed.
    for (const auto& arrow : arrows)
        for (const auto& state : states) {
            Canvas c(16, 16);
            Slab(c, state.tone, state.pressed);
            Arrow(c, arrow.direction, Hex(0xf0f0e8));
            if (!WriteBmp(c, common / (std::string(arrow.stem) + state.ending))) return false;
        }
    // The thumbs: a raised slab with three grip lines across the way it slides.
    Canvas thumb(16, 24), hthumb(24, 16);
    Slab(thumb, 0x80, false);
    Slab(hthumb, 0x80, false);
    for (int i = 0; i < 3; ++i) {
        thumb.Rect(4, 9.0f + 3 * i, 11, 9.0f + 3 * i, Hex(0x3a4048));
        hthumb.Rect(9.0f + 3 * i, 4, 9.0f + 3 * i, 11, Hex(0x3a4048));
    }
    // The tracks: a dark groove, tiled along the bar.
    Canvas back(16, 16), hback(16, 16);
    // The full-canvas rectangle fills every pixel. The one-pixel groove runs down column 7 of back
    // and along row 7 of hback.
    back.Rect(0, 0, 16, 16, Hex(0x2c3038));
    hback.Rect(0, 0, 16, 16, Hex(0x2c3038));
    back.Rect(7, 0, 8, 16, Hex(0x20242a));
    hback.Rect(0, 7, 16, 8, Hex(0x20242a));
    return WriteBmp(thumb, common / "UI_ScrollSlider_N.bmp") && WriteBmp(hthumb, common / "UI_ScrollHSlider_N.bmp") &&
           WriteBmp(back, common / "UI_ScrollBack.bmp") && WriteBmp(hback, common / "UI_ScrollHBack.bmp");
}

namespace {

// The player's icon: a site helmet on a round badge.
Canvas PlayerIcon() {
    Canvas c(64, 64);
    c.VerticalGradient(Hex(0x1c2430), Hex(0x2c3a4c), 0, 64);
    c.Disc(32, 32, 28, Hex(0x3d5570));
    c.Ring(32, 32, 26, 29, Hex(0xc89b5a));
    // The dome is a disc whose lower half the rectangle squares off. A darker ridge runs up its
    // middle, and the brim is a strip below.
    c.Disc(32, 36, 15, Hex(0xf2c230));
    c.Rect(14, 36, 50, 42, Hex(0xf2c230));
    c.Rect(30, 21, 34, 36, Hex(0xd8a820));
    c.Rect(10, 42, 54, 45, Hex(0xb88a18));
    return c;
}

// A level's preview: the ridge under its sky with the level's words.
Canvas LevelPreview(const std::string& words, uint32_t skyTop, uint32_t skyBottom) {
    // Laid out like EventPicture, but at 240 × 128. It has a glow with no disc for the sun, two
    // hill layers, and a darkened strip from row 104 carrying the words.
    Canvas c(240, 128);
    c.VerticalGradient(Hex(skyTop), Hex(skyBottom), 0, 128);
    c.Glow(190, 30, 40, Hex(0xfff0c0), 0.5f);
    c.Hills(80, 10, 110, 0.7f, Hex(0x6f8a4a), Hex(0x3e5230));
    c.Hills(92, 6, 70, 1.9f, Hex(0x55703a), Hex(0x2c3a22));
    c.Rect(0, 104, 239, 127, Hex(0x161c25), 0.85f);
    const float scale = 2, x = std::floor((240 - Canvas::TextWidth(words, scale)) / 2);
    c.Text(words, x, 108, scale, Hex(0xf6ecd0));
    return c;
}

// A TGA whose pixels of exactly the key colour are see-through.
bool WriteKeyedTga(const Canvas& canvas, const Rgb& key, const std::filesystem::path& file) {
    // Four bytes per pixel in blue, green, red, alpha order, row by row as the canvas stores them.
    std::vector<uint8_t> pixels(size_t(canvas.Width()) * canvas.Height() * 4);  // B, G, R, A
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb& c = canvas.At(x, y);
            uint8_t* p = &pixels[(size_t(y) * canvas.Width() + x) * 4];
            p[0] = Byte(c.b);
            p[1] = Byte(c.g);
            p[2] = Byte(c.r);
            // Only an exact float match with the key turns clear. Soft edges leave in-between
            // values, and those stay opaque.
            p[3] = c.r == key.r && c.g == key.g && c.b == key.b ? 0 : 255;
        }
    }
    zuTargaHeader header;
    // In the TGA format, image type 2 is uncompressed true colour. Descriptor 8 declares eight
    // alpha bits per pixel, to match the 32-bit depth.
    header.imageType = 2;
    header.width = uint16_t(canvas.Width());
    header.height = uint16_t(canvas.Height());
    header.pixelDepth = 32;
    header.descriptor = 8;
    return WriteBytes(file, EncodeTarga(header, pixels.data(), pixels.size(), false, true));
}

// A radar icon: a small mark in its colour with a dark rim.
Canvas RadarMark(uint32_t color, bool round) {
    Canvas c(8, 8);
    if (round) {
        // The dark disc, one pixel larger, leaves a one-pixel rim around the colour. The square
        // form covers pixels 0–6 and then 1–5 for the same rim.
        c.Disc(4, 4, 3.5f, Hex(0x101010));
        c.Disc(4, 4, 2.5f, Hex(color));
    } else {
        c.Rect(0, 0, 7, 7, Hex(0x101010));
        c.Rect(1, 1, 6, 6, Hex(color));
    }
    return c;
}

// A catalogue picture: the thing's colour as a block on a sky, its name on a
// strip along the bottom.
Canvas CatalogueIcon(const std::string& words, uint32_t sky, uint32_t body) {
    Canvas c(64, 64);
    c.VerticalGradient(Hex(sky), Mix(Hex(sky), Hex(0x000000), 0.4f), 0, 64);
    c.Hills(44, 3, 40, 0.5f, Hex(0x6f8a4a), Hex(0x3e5230));
    // The darker rectangle, two pixels larger on each side, frames the body colour.
    c.Rect(14, 18, 49, 42, Mix(Hex(body), Hex(0x000000), 0.35f));
    c.Rect(16, 20, 47, 40, Hex(body));
    c.Rect(0, 50, 63, 63, Hex(0x161c25), 0.85f);
    const float x = std::floor((64 - Canvas::TextWidth(words, 1)) / 2);
    c.Text(words, x, 53, 1, Hex(0xf6ecd0));
    return c;
}

}  // namespace

bool WriteFrontEndPictures(const std::filesystem::path& content) {
    const std::filesystem::path ui = content / "ui";
    if (!WriteBmp(PlayerIcon(), ui / "icons" / "playericon1.bmp")) return false;
    const struct {
        const char* file;
        const char* words;
        uint32_t skyTop, skyBottom;
    } previews[] = {
        {"hollin_ridge_1.bmp", "TOOL SHED", 0x4a6f98, 0xb9d0e0},
        {"hollin_ridge_2.bmp", "CREW YARD", 0x3f7fc0, 0xbfe0f5},
        {"hollin_ridge_3.bmp", "DEPOT", 0x5a6fa8, 0xe8c89a},
    };
    for (const auto& preview : previews)
        if (!WriteBmp(LevelPreview(preview.words, preview.skyTop, preview.skyBottom), ui / "previews" / preview.file))
            return false;
    return true;
}

bool WriteHudPictures(const std::filesystem::path& content) {
    const std::filesystem::path hud = content / "ui" / "qor_hud";
    // The last mark goes to ui/hud rather than qor_hud.
    bool ok = WriteBmp(RadarMark(0xd08a3a, false), hud / "radar_structure.bmp") &&
              WriteBmp(RadarMark(0xf2d040, false), hud / "radar_vehicle.bmp") &&
              WriteBmp(RadarMark(0x5ab0f0, true), hud / "radar_person.bmp") &&
              WriteBmp(RadarMark(0x50e070, true), content / "ui" / "hud" / "radar_attachment_ok.bmp");

    // The view rectangle: a thin white frame, clear inside.
    Canvas frame(64, 64);
    // Each rectangle fills one line: rows 0 and 62 and columns 0 and 62. Every other pixel keeps
    // the canvas's starting black, which is the key below, so the frame's inside comes out clear.
    frame.Rect(0, 0, 63, 1, Hex(0xffffff));
    frame.Rect(0, 62, 63, 63, Hex(0xffffff));
    frame.Rect(0, 0, 1, 63, Hex(0xffffff));
    frame.Rect(62, 0, 63, 63, Hex(0xffffff));
    ok = ok && WriteKeyedTga(frame, Hex(0x000000), hud / "radar_rectangle.tga");

    // The camera button's eye, plain and lit.
    for (const auto& [file, tone] : {std::pair{"camera_btn_eye_up.tga", 0x3a4a60u}, {"camera_btn_eye_over.tga", 0x56709au}}) {
        Canvas eye(52, 24);
        // Each eye sits on a gradient from its tone down to 60% of it, with white, iris and pupil
        // discs on one centre.
        eye.VerticalGradient(Hex(tone), Mix(Hex(tone), Hex(0x000000), 0.4f), 0, 24);
        eye.Disc(26, 12, 9, Hex(0xf6ecd0));
        eye.Disc(26, 12, 5, Hex(0x3070b0));
        eye.Disc(26, 12, 2.5f, Hex(0x101010));
        ok = ok && WriteTga(eye, hud / file);
    }

    const struct {
        const char* file;
        const char* words;
        uint32_t sky, body;
    } icons[] = {
        {"laborer.tga", "LABORER", 0x6f9fd0, 0xd0a060},    {"operator.tga", "OPERATOR", 0x6f9fd0, 0xe0c040},
        {"foreman.tga", "FOREMAN", 0x6f9fd0, 0xf0f0f0},
        {"bench.tga", "BENCH", 0x9fc0a0, 0x8a5a3a},        {"tent.tga", "TENT", 0x9fc0a0, 0xe0d8c0},
        {"toolshed.tga", "SHED", 0xa0b8d0, 0x9a7048},      {"track.tga", "TRACK", 0xa0b8d0, 0x505058},
        {"watertower.tga", "TOWER", 0xa0b8d0, 0x3050a0},
    };
    // Once ok is false, the && skips both the painting and the write of every later icon.
    for (const auto& icon : icons)
        ok = ok && WriteTga(CatalogueIcon(icon.words, icon.sky, icon.body), hud / "icons" / icon.file);
    return ok;
}

// The order menus' icons: a 32 x 32 slab in the order's colour with a short
// mark in the middle ("task_blank" has none), and the events window's picture
// of a late steel delivery.
bool WriteTaskPictures(const std::filesystem::path& content) {
    // Eighteen icons, each written as ui/task_icons/task_<name>.bmp.
    const struct {
        const char* name;
        const char* mark;
        uint32_t color;
    } icons[] = {
        {"demolish", "DM", 0xb03a2e},   {"break", "BR", 0x3a8a4a},     {"exit", "LV", 0x707880},
        {"clear", "CL", 0x8a6a3a},      {"grade", "GR", 0xc0a030},     {"fill", "FI", 0xa08050},
        {"excavate", "DG", 0x7a4a2a},   {"landscape", "LS", 0x4a9a3a}, {"pave", "PV", 0x505058},
        {"telehandler", "TH", 0xd07a20}, {"nearest", "NR", 0x3a6aa0},  {"build", "BD", 0x2a70b0},
        {"placeitem", "PI", 0x6a4a9a},  {"deforest", "DF", 0x2a6a2a},  {"repair", "RP", 0x9a7a2a},
        {"drive", "DR", 0xc08a20},      {"exitvehicle", "LM", 0x606a78}, {"blank", "", 0x404650},
    };
    const std::filesystem::path folder = content / "ui" / "task_icons";
    for (const auto& icon : icons) {
        Canvas c(32, 32);
        const Rgb face = Hex(icon.color);
        // The slab is lighter at the top and darker at the bottom. Half-strength light rims go on
        // row 0 and column 0, and dark ones on the last row and column.
        c.VerticalGradient(Mix(face, Hex(0xffffff), 0.25f), Mix(face, Hex(0x000000), 0.3f), 0, 32);
        c.Rect(0, 0, 31, 0.5f, Mix(face, Hex(0xffffff), 0.5f));
        c.Rect(0, 0, 0.5f, 31, Mix(face, Hex(0xffffff), 0.5f));
        c.Rect(0, 31, 31, 31.5f, Mix(face, Hex(0x000000), 0.6f));
        c.Rect(31, 0, 31.5f, 31, Mix(face, Hex(0x000000), 0.6f));
        const std::string mark = icon.mark;
        // Two letters at scale 2 are 22 pixels wide, so x = 5. The "blank" icon has an empty mark,
        // whose width of -2 gives x = 17.
        const float x = std::floor((32 - Canvas::TextWidth(mark, 2)) / 2), y = 9;
        c.Text(mark, x + 1, y + 1, 2, Hex(0x000000), 0.5f);
        c.Text(mark, x, y, 2, Hex(0xf6ecd0));
        if (!WriteBmp(c, folder / (std::string("task_") + icon.name + ".bmp"))) return false;
    }
    // This picture goes into qor_event/negative, a folder this function does not create.
    return WriteTga(EventPicture("STEEL LATE", 0x5a5a66, 0xb8b0a8, 0xd89a60),
                    content / "ui" / "qor_event" / "negative" / "steelshipmentdelayed.tga");
}

// The check boxes' pictures: a dark well that is empty in a grey rim when off
// and holds a bold green tick in a green rim when on, so the two read apart
// at a glance; and the option
// tabs', where the selected tab is lit with a bright edge under it.
bool WriteTickPictures(const std::filesystem::path& content) {
    const std::filesystem::path common = content / "ui" / "common";
    const struct {
        const char* file;
        uint32_t well, rim;
        bool tick;
    } ticks[] = {
        {"tick_off.tga", 0x141a24, 0x8a96a8, false},
        {"tick_over.tga", 0x222c3a, 0xe0c080, false},
        {"tick_on.tga", 0x141a24, 0x58e070, true},
        {"tick_disabled.tga", 0x30343a, 0x50545a, false},
    };
    for (const auto& t : ticks) {
        Canvas c(16, 16);
        // The rim rectangle covers pixels 0–14 and the well covers 2–12, leaving a two-pixel rim
        // on each side.
        c.Rect(0, 0, 15, 15, Hex(t.rim));
        c.Rect(2, 2, 13, 13, Hex(t.well));
        if (t.tick) {
            // The short stroke runs down to (6.5, 11) and the long one runs up from there.
            // Together they form a tick in the same green as the on state's rim.
            c.Line(3.5f, 8.0f, 6.5f, 11.0f, 3.2f, Hex(0x58e070));
            c.Line(6.5f, 11.0f, 12.0f, 4.0f, 3.2f, Hex(0x58e070));
        }
        if (!WriteTga(c, common / t.file)) return false;
    }
    const struct {
        const char* file;
        uint32_t top, bottom, edge;
    } tabs[] = {
        {"tab_normal.tga", 0x2a3444, 0x1c2430, 0x3a4656},
        {"tab_rollover.tga", 0x3a4a60, 0x2a3646, 0x6a7a90},
        {"tab_selected.tga", 0x6a8cc0, 0x3e5a86, 0xf0c060},
        {"tab_disabled.tga", 0x24282e, 0x1c2026, 0x2c3036},
    };
    for (const auto& t : tabs) {
        Canvas c(96, 24);
        c.VerticalGradient(Hex(t.top), Hex(t.bottom), 0, 24);
        // The top and left highlights and the right shade are half-pixel rectangles, so each is a
        // half-strength line.
        c.Rect(0, 0, 95, 0.5f, Mix(Hex(t.top), Hex(0xffffff), 0.35f));
        c.Rect(0, 0, 0.5f, 23, Mix(Hex(t.top), Hex(0xffffff), 0.2f));
        c.Rect(94.5f, 0, 95, 23, Mix(Hex(t.bottom), Hex(0x000000), 0.4f));
        // The edge fills rows 21 and 22, a two-row band along the bottom in each state's edge
        // tone.
        c.Rect(0, 21, 95, 23, Hex(t.edge));
        if (!WriteTga(c, common / t.file)) return false;
    }
    return true;
}
