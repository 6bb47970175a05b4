#include "tools/texturemaker/Machines.h"

#include "tools/texturemaker/Canvas.h"

#include <string>

namespace {

// The machines' paint, as their models have it.
const Rgb kPaint = Hex(0xe6aa14);
const Rgb kPaintShade = Hex(0xa87808);
const Rgb kSteel = Hex(0x5a5a5f);
const Rgb kSteelLight = Hex(0x8a8a90);
const Rgb kRubber = Hex(0x1e1e1e);
const Rgb kGlass = Hex(0x78aac8);
// Where the wheels and tracks stand.
constexpr float kGround = 47;

// A track seen from the side: a belt round its end wheels, rollers inside.
void Track(Canvas& c, float left, float right, float top) {
    const float r = (kGround - top) / 2;
    c.Rect(left + r, top, right - r, kGround, kRubber);
    c.Disc(left + r, top + r, r, kRubber);
    c.Disc(right - r, top + r, r, kRubber);
    for (float x = left + r; x <= right - r + 0.1f; x += (right - left - 2 * r) / 3)
        c.Disc(x, top + r, r * 0.45f, kSteel);
}

// A tyre on the ground with its hub.
void Wheel(Canvas& c, float x, float r) {
    c.Disc(x, kGround - r, r, kRubber);
    c.Disc(x, kGround - r, r * 0.45f, kSteelLight);
}

// A painted box with a shaded lower edge.
void Body(Canvas& c, float x0, float y0, float x1, float y1, const Rgb& paint = kPaint) {
    c.Rect(x0, y0, x1, y1, paint);
    c.Rect(x0, y1 - 1.5f, x1, y1, Mix(paint, Hex(0x000000), 0.35f));
}

// A cab: its frame in the paint, glass all round above the sill.
void Cab(Canvas& c, float x0, float y0, float x1, float y1, const Rgb& paint = kPaint) {
    c.Rect(x0, y0, x1, y1, paint);
    c.Rect(x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y0 + (y1 - y0) * 0.62f, kGlass);
    c.Rect(x0, y0, x1, y0 + 1, Mix(paint, Hex(0xffffff), 0.3f));
}

void Dozer(Canvas& c) {
    Track(c, 16, 50, 37);
    Body(c, 20, 27, 50, 38);
    c.Rect(46, 24, 50, 28, kPaintShade);  // exhaust hood
    Cab(c, 30, 12, 45, 27);
    // The push arm and the curved blade ahead of the track.
    c.Line(12, 38, 24, 34, 2.5f, kPaintShade);
    c.Polygon({{6, 24}, {11, 23}, {13, 30}, {13, 47}, {5, 47}, {8, 36}}, kSteel);
    c.Line(11, 23.5f, 13, 30, 1, kSteelLight);
}

void Excavator(Canvas& c) {
    Track(c, 20, 54, 39);
    Body(c, 24, 28, 54, 39);                    // the house
    c.Rect(50, 26, 56, 37, kPaintShade);       // counterweight
    Cab(c, 25, 14, 36, 28);
    // Boom up and out to the left, the stick down, the bucket curling in.
    c.Line(34, 28, 18, 8, 4, kPaint);
    c.Line(18, 8, 9, 30, 3, kPaint);
    c.Line(27, 24, 19, 11, 1.5f, kSteelLight);  // the boom's ram
    c.Polygon({{4, 30}, {13, 28}, {14, 35}, {10, 41}, {4, 40}}, kSteel);
    c.Line(4, 40, 10, 41, 1.2f, kSteelLight);
}

void Grader(Canvas& c) {
    // The long frame from the front axle back to the engine body.
    c.Polygon({{8, 27}, {40, 25}, {40, 30}, {8, 31}}, kPaint);
    Body(c, 38, 24, 58, 38);
    Cab(c, 40, 9, 54, 24);
    // The blade under the middle of the frame, on its circle.
    c.Line(24, 30, 26, 37, 2, kPaintShade);
    c.Polygon({{16, 37}, {34, 36}, {33, 42}, {17, 43}}, kSteel);
    Wheel(c, 11, 6);
    Wheel(c, 43, 6);
    Wheel(c, 55, 6);
}

void Loader(Canvas& c) {
    Body(c, 24, 24, 56, 37);
    Cab(c, 34, 9, 47, 24);
    Wheel(c, 29, 9);
    Wheel(c, 51, 9);
    // The lift arms reach forward to the bucket, raised a little.
    c.Line(36, 27, 14, 30, 3.5f, kPaint);
    c.Polygon({{3, 26}, {14, 24}, {16, 31}, {14, 40}, {3, 41}, {6, 33}}, kSteel);
    c.Line(3, 41, 14, 40, 1.2f, kSteelLight);
}

void Paver(Canvas& c) {
    Track(c, 18, 48, 40);
    Body(c, 18, 27, 48, 40);
    // The hopper at the front, open at the top, and the screed behind.
    c.Polygon({{3, 24}, {18, 28}, {18, 41}, {8, 41}}, kSteel);
    c.Line(3, 24, 18, 28, 1.2f, kSteelLight);
    c.Rect(47, 38, 60, 45, kSteel);
    c.Rect(47, 38, 60, 39, kSteelLight);
    // The operator's canopy on two posts.
    c.Line(24, 27, 24, 13, 1.5f, kSteel);
    c.Line(44, 27, 44, 13, 1.5f, kSteel);
    c.Rect(20, 10, 48, 13, Hex(0xebebeb));
    c.Rect(30, 20, 38, 27, kPaintShade);  // the seat and console
}

void DumpTruck(Canvas& c) {
    // The tractor with its cab in front, the tipping body behind the joint.
    Body(c, 4, 25, 22, 38);
    Cab(c, 7, 11, 20, 25);
    c.Rect(22, 31, 27, 35, kSteel);  // the articulation
    c.Polygon({{26, 18}, {61, 14}, {61, 34}, {30, 36}}, kPaint);
    c.Polygon({{26, 18}, {61, 14}, {61, 17}, {27, 21}}, kPaintShade);
    Wheel(c, 13, 7);
    Wheel(c, 38, 7);
    Wheel(c, 53, 7);
}

void Pickup(Canvas& c) {
    const Rgb blue = Hex(0x2846a0);
    Body(c, 4, 30, 60, 41, blue);
    // The cab with its windows and the open bed behind.
    c.Polygon({{14, 30}, {20, 19}, {36, 19}, {38, 30}}, blue);
    c.Polygon({{17, 29}, {21, 21}, {27, 21}, {27, 29}}, kGlass);
    c.Polygon({{29, 29}, {29, 21}, {35, 21}, {36, 29}}, kGlass);
    c.Rect(40, 27, 60, 30, Mix(blue, Hex(0x000000), 0.3f));
    Wheel(c, 15, 6);
    Wheel(c, 50, 6);
}

// A machine's picture: the machine from its side on the site under a sky,
// its name on a strip along the bottom.
Canvas MachinePicture(const std::string& words, void (*draw)(Canvas&)) {
    Canvas c(64, 64);
    c.VerticalGradient(Hex(0x8fb0d0), Mix(Hex(0x8fb0d0), Hex(0xe8eef2), 0.6f), 0, 40);
    c.Hills(40, 2, 44, 0.3f, Hex(0x7f9a5a), Hex(0x5e7a40));
    c.Rect(0, kGround - 1, 63, 63, Hex(0x8a7458));
    draw(c);
    c.Rect(0, 50, 63, 63, Hex(0x161c25), 0.85f);
    const float x = std::floor((64 - Canvas::TextWidth(words, 1)) / 2);
    c.Text(words, x, 53, 1, Hex(0xf6ecd0));
    return c;
}

}  // namespace

bool WriteMachinePictures(const std::filesystem::path& content) {
    const struct {
        const char* file;
        const char* words;
        void (*draw)(Canvas&);
    } machines[] = {
        {"dozer.tga", "DOZER", Dozer},          {"excavator.tga", "EXCAVATOR", Excavator},
        {"grader.tga", "GRADER", Grader},       {"loader.tga", "LOADER", Loader},
        {"paver.tga", "PAVER", Paver},          {"truck.tga", "DUMP TRUCK", DumpTruck},
        {"pickup.tga", "PICKUP", Pickup},
    };
    const std::filesystem::path icons = content / "ui" / "qor_hud" / "icons";
    for (const auto& machine : machines)
        if (!WriteTga(MachinePicture(machine.words, machine.draw), icons / machine.file)) return false;
    return true;
}
