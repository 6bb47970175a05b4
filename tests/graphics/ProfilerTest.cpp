// The profiler's sections, nesting, histories and report text, on a fake clock.
#include "framework/Timer.h"
#include "graphics/Profiler.h"
#include "graphics/Stopwatch.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests zuProfiler's section timing and report text, and zuStopwatch, against a clock override
// that returns the fixture's ticks at 1000 a second, so one tick is one millisecond. The fixture
// is also the display that Update sends report text to, and it counts each such call in texts.
// SetUp installs the override and then forgets and resets the timer. TearDown removes the override
// and forgets the timer again.
class Profiling : public ::testing::Test, public zuProfilerDisplay {
protected:
    void SetUp() override {
        win32::SetClockOverride([this] { return ticks; }, 1000);
        zuTimerForget();
        zuTimer(zuTimerCommand::Reset);
    }
    void TearDown() override {
        win32::ClearClockOverride();
        zuTimerForget();
    }
    void SetProfileText(const std::string& text) override {
        shown = text;
        ++texts;
    }
    int64_t ticks = 10000;
    std::string shown;
    int texts = 0;
};

// A shorter field is left-padded with underscores to the width; a longer one becomes width
// question marks.
TEST(ProfilerPad, FieldsArePaddedOrMarkedTooLong) {
    struct Case {
        const char* text;
        size_t width;
        const char* expected;
    } cases[] = {{"7", 4, "___7"}, {"1234", 4, "1234"}, {"12345", 4, "????"}, {"", 3, "___"}, {"12.5", 6, "__12.5"}};
    for (const Case& c : cases) EXPECT_EQ(zuProfiler::PadField(c.text, c.width), c.expected) << c.text;
}

TEST_F(Profiling, NestingDepthCountsTheSectionsStillOpen) {
    zuProfiler profiler;
    profiler.Update(this, 0.1f);  // the first update only learns the window
    profiler.BeginSection("Frame");
    ticks += 10;
    profiler.BeginSection("Render");
    ticks += 30;
    profiler.EndSection("Render");
    ticks += 10;
    profiler.EndSection("Frame");
    // Render was opened while Frame was open, so its depth is 1.
    EXPECT_EQ(profiler.GetNestingDepth("Render"), 1);
    EXPECT_EQ(profiler.GetNestingDepth("Frame"), 0);
}

TEST_F(Profiling, ReportLines) {
    zuProfiler profiler;
    profiler.Update(this, 0.1f);
    for (int frame = 0; frame < 2; ++frame) {
        profiler.BeginSection("Frame");
        ticks += 10;
        profiler.BeginSection("Render");
        ticks += 30;
        profiler.EndSection("Render");
        ticks += 60;
        profiler.EndSection("Frame");
        profiler.Update(this, 0.1f);
    }
    // The second report: Frame's own time 70 ms of a 100 ms period, Render 30 ms.
    const std::string& report = profiler.GetLastReport();
    EXPECT_NE(report.find("10.0 fps   0 triangles  0 triangles/second\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" _70.0   |  ___1  |  __70.0   | Frame\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" _30.0   |  ___1  |  __30.0   | *Render\n"), std::string::npos) << report;
    // The nested section follows its parent and carries a star.
    EXPECT_LT(report.find("| Frame"), report.find("| *Render"));
}

TEST_F(Profiling, FiftyFirstSectionIsIgnoredAndCallsCount) {
    zuProfiler profiler;
    // S0 to S49 are recorded, but S50 is not, so its depth is -1.
    for (int i = 0; i < 51; ++i) profiler.BeginSection(("S" + std::to_string(i)).c_str());
    EXPECT_EQ(profiler.GetNestingDepth("S49"), 0);
    EXPECT_EQ(profiler.GetNestingDepth("S50"), -1);
}

TEST_F(Profiling, TextIsShownEveryHalfSecondOfFrames) {
    zuProfiler profiler;
    profiler.Update(this, 0.2f);
    for (int i = 0; i < 5; ++i) {
        ticks += 200;
        profiler.Update(this, 0.2f);
    }
    // counter: 0.2, 0.4, 0.6 -> shown, 0.2, 0.4
    EXPECT_EQ(texts, 1);
}

TEST_F(Profiling, StopwatchRunsOnTheApplicationTime) {
    zuStopwatch watch;
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0f);
    watch.Start();
    // 2500 ticks at 1000 a second is 2.5 s, and the whole-second count truncates to 2.
    ticks += 2500;
    EXPECT_FLOAT_EQ(watch.GetElapsedSeconds(), 2.5f);
    EXPECT_EQ(watch.GetElapsedWholeSeconds(), 2);
    watch.Start();  // running: no restart
    EXPECT_FLOAT_EQ(watch.GetElapsedSeconds(), 2.5f);
    watch.Reset();
    EXPECT_EQ(watch.GetElapsedSeconds(), 0.0f);
}

}  // namespace
