// The scrollable's cached positions and the scroll bar parameters' forms.
#include "framework/BinaryStream.h"
#include "gui/layout/Scrollable.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

// Content of ten steps that clamps its position like real content does.
class TenSteps : public guiScrollable {
public:
    // Always asks for the vertical bar. The StepVertical checks below rely on the clamp in
    // ScrollVertical.
    int GetScrollBars() override { return 1; }
    void ScrollVertical(int steps) override { step = std::max(0, std::min(10, step + steps)); }
    void SetVerticalPos(float pos) override { step = int(pos * 10); }
    float GetVerticalPos() override { return step / 10.0f; }
    int step = 0;
};

TEST(Scrollable, StepsAndAppliedPositionsKeepTheCache) {
    TenSteps content;
    content.AddRef();
    // From step 0 a step back clamps to 0, so 0 is returned; the step forward then gives step 1
    // and 0.1.
    EXPECT_FLOAT_EQ(content.StepVertical(-1), 0.0f);
    EXPECT_FLOAT_EQ(content.StepVertical(+1), 0.1f);
    EXPECT_FLOAT_EQ(content.GetCachedVerticalPos(), 0.1f);
    // The content truncates 0.55 to step 5, yet the cache keeps the applied 0.55 rather than the
    // 0.5 the content would report.
    content.ApplyVerticalPos(0.55f);
    EXPECT_EQ(content.step, 5);
    EXPECT_FLOAT_EQ(content.GetCachedVerticalPos(), 0.55f);
    // The base answers 0 and moves nothing horizontally.
    EXPECT_FLOAT_EQ(content.StepHorizontal(1), 0.0f);
    EXPECT_TRUE(content.IsKindOf(&guiScrollable::StaticType(), nullptr));
}

TEST(Scrollable, ScrollBarParamsReadBackWhatTheyWrite) {
    guiScrollBarParams params;
    params.size = guiVector(16, 200);
    params.bitmapSet.upArrow = "ui/my up";
    params.bitmapSet.sliderStem = "ui/thumb";
    params.name = "bar";
    // The getter falls back to a default picture when downArrow is unset, but the field stays
    // empty. That is why the read-back below expects an empty downArrow.
    EXPECT_EQ(params.bitmapSet.GetDownArrow(), "ui/common/UI_ScrollDownArrow");
    EXPECT_EQ(params.bitmapSet.GetUpArrow(), "ui/my up");
    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        // A fresh params object comes from the registry on each pass, so nothing carries over from
        // the previous read.
        std::unique_ptr<guiCreateParams> made = guiParamsRegistry::GetInstance().Create(PARAMS_SCROLLBAR);
        ASSERT_NE(made, nullptr);
        auto* read = static_cast<guiScrollBarParams*>(made.get());
        if (binary) {
            zuBinaryStream out(s.rdbuf());
            params.WriteBinary(out);
            zuBinaryStream in(s.rdbuf());
            ASSERT_TRUE(read->ReadBinary(in));
        } else {
            params.WriteText(s);
            ASSERT_TRUE(read->ReadText(s)) << s.str();
        }
        EXPECT_EQ(read->size, guiVector(16, 200));
        EXPECT_EQ(read->bitmapSet.upArrow, "ui/my up");
        EXPECT_EQ(read->bitmapSet.downArrow, "");
        EXPECT_EQ(read->bitmapSet.sliderStem, "ui/thumb");
        EXPECT_EQ(read->name, "bar");
    }
}

}  // namespace
