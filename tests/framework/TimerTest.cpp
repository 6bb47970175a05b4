// The timer on a fake clock, with and without the performance counter.
#include "framework/Timer.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

namespace {

// Runs every test twice, with the performance counter and with the fallback clock.
class TimerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        win32::SetPerformanceCounterAvailable(GetParam());
        win32::SetClockOverride([this] { return ticks; }, 1000);  // ticks are milliseconds
        // Drops any timer state left over from an earlier test, so Reset starts from the fake
        // clock.
        zuTimerForget();
    }
    void TearDown() override {
        win32::ClearClockOverride();
        win32::SetPerformanceCounterAvailable(true);
        zuTimerForget();
    }
    // Starting at 50000 ms puts absolute time at 50 s. After +250 and +1000 it reads 51.25.
    int64_t ticks = 50000;
};

TEST_P(TimerTest, ElapsedAndAppTime) {
    zuTimer(zuTimerCommand::Reset);
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAppTime), 0.0f);
    ticks += 250;
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetElapsedTime), 0.25f);
    // Elapsed time is measured from the previous elapsed query, so an immediate second query
    // returns 0.
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetElapsedTime), 0.0f);
    ticks += 1000;
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAppTime), 1.25f);
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAbsoluteTime), 51.25f);
}

TEST_P(TimerTest, StopFreezesAppTimeAndStartContinuesFromThere) {
    zuTimer(zuTimerCommand::Reset);
    ticks += 2000;
    zuTimer(zuTimerCommand::Stop);
    ticks += 5000;
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAppTime), 2.0f);
    // 50 s start + 2 s + 5 s = 57 s while app time stays frozen.
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAbsoluteTime), 57.0f);  // still runs
    zuTimer(zuTimerCommand::Advance);
    // While stopped, Advance adds 0.1 s: 2.0 becomes 2.1. After Start and one more second the
    // reading is 3.1.
    EXPECT_FLOAT_EQ(zuTimer(zuTimerCommand::GetAppTime), 2.1f);
    zuTimer(zuTimerCommand::Start);
    ticks += 1000;
    // The advanced tenth of a second counts as run time.
    EXPECT_NEAR(zuTimer(zuTimerCommand::GetAppTime), 3.1f, 1e-4);
}

TEST_P(TimerTest, UnknownCommandsReturnMinusOne) {
    // Commands outside the known set, here 7 and -1, return -1.
    EXPECT_EQ(zuTimer(7), -1.0f);
    EXPECT_EQ(zuTimer(-1), -1.0f);
}

INSTANTIATE_TEST_SUITE_P(CounterAndFallback, TimerTest, ::testing::Values(true, false));

TEST(PauseFlag, Commands) {
    // 1 sets the flag and 2 queries it. The unknown 5 returns 0 and leaves the flag set. 0 clears
    // it while returning 1, so the last query sees 0.
    EXPECT_EQ(zuPauseFlag(1), 1);
    EXPECT_EQ(zuPauseFlag(2), 1);
    EXPECT_EQ(zuPauseFlag(5), 0);
    EXPECT_EQ(zuPauseFlag(2), 1);
    EXPECT_EQ(zuPauseFlag(0), 1);
    EXPECT_EQ(zuPauseFlag(2), 0);
}

}  // namespace
