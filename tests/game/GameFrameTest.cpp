// The frame's time, the splash sequence, pause and the world's clean-up of the
// application object, on a game of the test's own (no window, no device).
#include "game/Game.h"
#include "people/Worker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace {

TEST(GameFrame, AFrameTimeAboveOneSecondCountsAsATenth) {
    const struct {
        float seconds, counted;
    } rows[] = {{0.016f, 0.016f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.0001f, 0.1f}, {1.2f, 0.1f}, {1.5f, 0.1f}, {30.0f, 0.1f}};
    // Each row is traced through CorrectFrameTime: times up to and including 1.0 s pass through
    // unchanged, while anything above, even 1.0001 s or 30 s, is counted as 0.1 s.
    for (const auto& row : rows) EXPECT_FLOAT_EQ(Game::CorrectFrameTime(row.seconds), row.counted) << row.seconds;
}

class GameSplash : public ::testing::Test {
protected:
    // Declared before game, so it is constructed first and destroyed after game, around the whole
    // life of the test's Game.
    SingletonSlotGuard<zuApp> keepGlobalGame;
    Game game;
};

// Each picture stays more than 3 s; a long frame moves the sequence on by
// one picture only; the sequence ends after the third.
TEST_F(GameSplash, EachPictureStaysThreeSecondsAndALongFrameMovesOnOne) {
    ASSERT_EQ(game.GetSplashStage(), Game::SPLASH_PUBLISHER);
    game.UpdateSplash(2.9f);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_PUBLISHER);
    game.UpdateSplash(0.1f);  // exactly 3 s is not yet past
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_PUBLISHER);
    // The total is now 3.05 s, past 3 s, so the stage advances and the timer restarts at zero
    // instead of keeping the 0.05 s excess.
    game.UpdateSplash(0.05f);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_GAME);
    EXPECT_FLOAT_EQ(game.GetSplashTimer(), 0.0f);
    // One 10 s frame moves the sequence on by exactly one picture, not three.
    game.UpdateSplash(10.0f);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_THIRD);
    game.UpdateSplash(3.01f);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_FINISHED);
    game.UpdateSplash(10.0f);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_FINISHED);
}

// Escape cannot cut the publisher's picture short, only the two after it.
TEST_F(GameSplash, EscapeEndsOnlyTheSecondAndThirdPictures) {
    // Gathers the log text written while the test runs, so the cancel message can be searched for.
    LogCapture log;
    // At the publisher's picture Escape changes nothing and logs no cancel attempt.
    game.KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_PUBLISHER);
    EXPECT_EQ(log.Text().find("Attempting to cancel"), std::string::npos);
    game.UpdateSplash(3.5f);
    ASSERT_EQ(game.GetSplashStage(), Game::SPLASH_GAME);
    game.KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(game.GetSplashStage(), Game::SPLASH_FINISHED);
    EXPECT_NE(log.Text().find("Attempting to cancel a currently displayed splash screen."), std::string::npos);

    // A second Game is taken to the third picture by two 3.5 s frames, to show that Escape ends
    // that one too.
    Game other;
    other.UpdateSplash(3.5f);
    other.UpdateSplash(3.5f);
    ASSERT_EQ(other.GetSplashStage(), Game::SPLASH_THIRD);
    other.KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(other.GetSplashStage(), Game::SPLASH_FINISHED);
}

class GamePause : public GameSplash {};

TEST_F(GamePause, PausingReachesTheWorldAndIsLogged) {
    LogCapture log;
    zuWorld* world = new zuWorld();
    game.SetWorld(world);
    game.SetInactive(false);
    // SetInactive reaches the pause state only through this callback, which passes each inactive
    // flag on to SetAppPauseState; the checks below show it arrives at the world.
    game.SetActivationCallback([this](bool inactive) { game.SetAppPauseState(inactive); });
    game.SetInactive(true);
    EXPECT_TRUE(game.IsAppPaused());
    EXPECT_TRUE(world->IsPaused());
    EXPECT_NE(log.Text().find("Setting pause state to 'paused'."), std::string::npos);
    game.SetInactive(false);
    EXPECT_FALSE(game.IsAppPaused());
    EXPECT_FALSE(world->IsPaused());
    EXPECT_NE(log.Text().find("Setting pause state to 'off'."), std::string::npos);
    game.CleanupWorld();
}

TEST_F(GamePause, CleaningUpTheWorldEmptiesTheWorkerListAndASecondCleanUpOnlyLogs) {
    LogCapture log;
    game.SetWorld(new zuWorld());
    Worker worker;
    // The worker lives on the stack and only its pointer enters the list, which must be empty
    // after clean-up.
    game.GetWorkers().push_back(&worker);
    game.CleanupWorld();
    EXPECT_EQ(game.GetWorld(), nullptr);
    EXPECT_TRUE(game.GetWorkers().empty());
    const std::string& text = log.Text();
    // Clean-up must log the camera detach first, then the worker tasks, then completion.
    const size_t detach = text.find("Detaching camera targets."), tasks = text.find("Cleaning up all worker tasks."),
                 done = text.find("World cleanup complete.");
    ASSERT_NE(done, std::string::npos) << text;
    EXPECT_LT(detach, tasks);
    EXPECT_LT(tasks, done);
    EXPECT_EQ(text.find("No world to cleanup!"), std::string::npos);
    // With no world left, a second clean-up only logs that there is none.
    game.CleanupWorld();
    EXPECT_NE(log.Text().find("No world to cleanup!"), std::string::npos);
}

}  // namespace
