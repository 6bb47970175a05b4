// Coordinates, points, the mouse record and the kind records.
#include "framework/BinaryStream.h"
#include "gui/Coord.h"
#include "gui/Messages.h"
#include "gui/Point.h"
#include "gui/TypeRecords.h"
#include "gui/Window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(GuiCoord, ResolvesPixelsAndFractions) {
    // Each row pairs a coordinate with the extent it is resolved against and the whole-pixel
    // result the test expects.
    struct Row {
        const char* name;
        guiCoord coord;
        int extent;
        int expected;
    };
    // Results are truncated toward zero, so 0.5 of 1 gives 0 and -1.5 pixels gives -1. A pixel
    // value ignores the extent, so 10.9 gives 10. Mode 2 resolves as a fraction, so 0.25 of 800
    // gives 200.
    const Row rows[] = {
        {"half of 800", guiCoord(0.5f, COORD_FRACTION), 800, 400},
        {"half of 1", guiCoord(0.5f, COORD_FRACTION), 1, 0},
        {"-1.5 pixels", guiCoord(-1.5f), 800, -1},
        {"mode 2 is a fraction", guiCoord(0.25f, 2), 800, 200},
        {"pixels ignore the extent", guiCoord(10.9f), 1, 10},
    };
    for (const Row& row : rows) EXPECT_EQ(row.coord.Resolve(row.extent), row.expected) << row.name;
}

// Equal values in different modes compare unequal. A guiVector built from two numbers equals one
// given COORD_PIXELS, so pixels is the default mode.
TEST(GuiCoord, ModeTakesPartInEquality) {
    const guiCoord pixels(10), fraction(10, COORD_FRACTION);
    EXPECT_FALSE(pixels == fraction);
    EXPECT_TRUE(pixels != fraction);
    EXPECT_TRUE(guiVector(1, 2) == guiVector(1, 2, COORD_PIXELS));
    EXPECT_TRUE(guiVector(1, 2) != guiVector(1, 2, COORD_FRACTION));
}

TEST(GuiCoord, VectorTextAndBinaryForms) {
    const guiVector v(guiCoord(10), guiCoord(0.5f, COORD_FRACTION));
    std::ostringstream text;
    WriteVectorText(text, v);
    // The text form writes each coordinate as value then mode, so the pixel 10 becomes "10 0" and
    // the fraction 0.5 becomes "0.5 1".
    EXPECT_EQ(text.str(), "10 0 0.5 1");
    std::istringstream in(text.str());
    guiVector back;
    ASSERT_TRUE(ReadVectorText(in, back));
    EXPECT_EQ(back, v);

    std::stringbuf buffer;
    zuBinaryStream binary(&buffer);
    WriteVectorBinary(binary, v);
    // Sixteen bytes carry both coordinates with their modes, and reading them back from the same
    // stream must give an equal vector.
    EXPECT_EQ(buffer.str().size(), 16u);
    guiVector fromBinary;
    ASSERT_TRUE(ReadVectorBinary(binary, fromBinary));
    EXPECT_EQ(fromBinary, v);
}

TEST(GuiPoint, Helpers) {
    guiPoint p(3, 4);
    EXPECT_DOUBLE_EQ(p.Length(), 5.0);
    EXPECT_EQ(guiPoint(2, 2).LengthInt(), 2);  // 2.83 truncated
    EXPECT_DOUBLE_EQ(guiPoint(1, 1).DistanceTo(guiPoint(4, 5)), 5.0);
    EXPECT_EQ(p + guiPoint(1, -1), guiPoint(4, 3));
    EXPECT_EQ(p - guiPoint(1, -1), guiPoint(2, 5));
    // (3, 4) offset by (1, 1) is (4, 5), and subtracting (2, 2) leaves (2, 3).
    p.Offset(1, 1);
    p.Subtract(guiPoint(2, 2));
    EXPECT_EQ(p, guiPoint(2, 3));

    std::ostringstream text;
    WritePointText(text, guiPoint(-7, 12));
    EXPECT_EQ(text.str(), "-7 12");
    std::istringstream in(text.str());
    guiPoint read;
    ASSERT_TRUE(ReadPointText(in, read));
    EXPECT_EQ(read, guiPoint(-7, 12));
    std::istringstream broken("5 x");
    guiPoint unchanged(1, 1);
    // A read that fails partway leaves the target untouched, so the caller keeps its earlier
    // value.
    EXPECT_FALSE(ReadPointText(broken, unchanged));
    EXPECT_EQ(unchanged, guiPoint(1, 1));

    std::stringbuf buffer;
    zuBinaryStream binary(&buffer);
    WritePointBinary(binary, guiPoint(-7, 12));
    // The point takes eight bytes, and once they are consumed a further read from the stream
    // fails.
    EXPECT_EQ(buffer.str().size(), 8u);
    guiPoint fromBinary;
    ASSERT_TRUE(ReadPointBinary(binary, fromBinary));
    EXPECT_EQ(fromBinary, guiPoint(-7, 12));
    EXPECT_FALSE(ReadPointBinary(binary, fromBinary));
}

TEST(GuiMouseData, ButtonsOutsideTheThreeOnlyMarkAChange) {
    gui::MouseData data;
    // Only buttons 0 to 2 keep a down state; button 5 sets the change flag and nothing else.
    data.SetButton(5, true);
    EXPECT_TRUE(data.HasButtonChange());
    for (int b = 0; b < 3; ++b) EXPECT_FALSE(data.IsButtonChanged(b) || data.IsButtonDown(b));
    EXPECT_FALSE(data.IsButtonDown(5));
    data.position = guiPoint(4, 4);
    data.SetMotion(1, 2, 0);
    // SetMotion adds to the stored motion, so the two calls give y = 2 + 2 = 4, while SetMotionTo
    // overwrites it.
    data.SetMotion(1, 2, 3);
    EXPECT_FLOAT_EQ(data.motion[1], 4);
    data.SetMotionTo(0, 0, 0);
    EXPECT_FLOAT_EQ(data.motion[1], 0);
    // Clear drops the motion and the button changes but keeps the position.
    data.Clear();
    EXPECT_FALSE(data.HasMoved() || data.HasButtonChange());
    EXPECT_EQ(data.position, guiPoint(4, 4));
}

TEST(GuiTypes, KindRecordsChainToTheirBases) {
    EXPECT_EQ(guiTypes::CheckBox().GetName(), "[CheckBox]");
    EXPECT_EQ(guiTypes::CheckBox().GetBaseCount(), 23);
    // IsDerivedFrom follows the chain of bases, so CheckBox reaches Button and Widget but not
    // Window.
    EXPECT_TRUE(guiTypes::CheckBox().IsDerivedFrom(&guiTypes::Button()));
    EXPECT_TRUE(guiTypes::CheckBox().IsDerivedFrom(&guiTypes::Widget()));
    EXPECT_FALSE(guiTypes::CheckBox().IsDerivedFrom(&guiTypes::Window()));
    EXPECT_TRUE(guiTypes::Background().IsDerivedFrom(&guiTypes::Decorator()));
    EXPECT_EQ(guiTypes::Rectangle().GetBaseCount(), 29);

    guiWindow* window = new guiWindow();
    EXPECT_EQ(guiCast<guiWidget>(window), window);
    EXPECT_EQ(window->GetTypeName(), "[Window]");
    EXPECT_EQ(window->GetTypeId(), 10);
    guiGlyph* out = nullptr;
    // IsKindOf reports the matching glyph through its out parameter, here the window itself; a
    // null out pointer is also accepted.
    EXPECT_TRUE(window->IsKindOf(&guiTypes::Widget(), &out));
    EXPECT_EQ(out, window);
    EXPECT_FALSE(window->IsKindOf(&guiTypes::Image(), nullptr));
    window->AddRef();
    window->Release();
}

}  // namespace
