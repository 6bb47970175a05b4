// The music's groove level: the range rules of the menus and of a game, the
// stress rule, the choice of the next groove, and loading a song for the game.
#include "framework/sound/GrooveSequence.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "game/Random.h"
#include "screens/GameWindows.h"
#include "tests/common/TestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<int, int>;

// Copies the range, lets Game::NextGameGrooveRange move its two bounds in place, and returns the
// result, so a case table can compare whole pairs.
Range NextGame(bool stressed, Range r) {
    Game::NextGameGrooveRange(stressed, r.first, r.second);
    return r;
}

// Same wrapper for the menu rule: the pair is taken by value, so the caller's range is never
// changed.
Range NextMenu(Range r) {
    Game::NextMenuGrooveRange(r.first, r.second);
    return r;
}

// Each row is one call of the game rule. A calm game lowers one bound per call and holds at (2,
// 3), (1, 2) or (1, 1), so (2, 2) goes to (1, 2) and (2, 5) to (2, 4). A stressed game raises one
// bound per call up to (3, 3). Both lift (-1, -1) straight to (1, 1).
TEST(GrooveRange, AGameMovesOneBoundOneLevelPerChange) {
    struct Case {
        const char* name;
        bool stressed;
        Range from, to;
    };
    const Case cases[] = {
        {"calm top", false, {3, 3}, {2, 3}},
        {"calm settled", false, {2, 3}, {2, 3}},
        {"calm middle", false, {2, 2}, {1, 2}},
        {"calm bottom", false, {1, 2}, {1, 2}},
        {"calm lowest", false, {1, 1}, {1, 1}},
        {"calm high bound comes down", false, {2, 5}, {2, 4}},
        {"calm raised to one", false, {-1, -1}, {1, 1}},
        {"stressed bottom", true, {1, 2}, {2, 2}},
        {"stressed middle", true, {2, 2}, {2, 3}},
        {"stressed high", true, {2, 3}, {3, 3}},
        {"stressed top", true, {3, 3}, {3, 3}},
        {"stressed lowest", true, {1, 1}, {1, 2}},
        {"stressed raised to one", true, {-1, -1}, {1, 1}},
    };
    // The case name is streamed into the failure message, so a failing row can be told apart from
    // the others in the loop.
    for (const Case& c : cases) EXPECT_EQ(NextGame(c.stressed, c.from), c.to) << c.name;

    // A stressed game climbs step by step and stays at the top.
    std::vector<Range> climb{{1, 2}};
    // Four stressed steps from (1, 2): (2, 2), then (2, 3), then (3, 3), and the fourth repeats
    // (3, 3), so the top is a fixed point.
    for (int i = 0; i < 4; ++i) climb.push_back(NextGame(true, climb.back()));
    EXPECT_EQ(climb, (std::vector<Range>{{1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 3}}));
}

// Under the menu rule (1, 2) maps to itself. From (2, 3) both bounds rise by one each call until
// (3, 4). The next range is (-1, -1), and the walk then climbs again through (0, 0), (1, 1), (2,
// 2) and (3, 3) before dropping back to (-1, -1).
TEST(GrooveRange, TheMenusClimbAndStartAgainBelow) {
    EXPECT_EQ(NextMenu({1, 2}), Range(1, 2));
    std::vector<Range> walk{{2, 3}};
    for (int i = 0; i < 7; ++i) walk.push_back(NextMenu(walk.back()));
    // Eight entries: the start plus the seven calls, which together cover one full cycle of the
    // menu walk and the start of the next.
    EXPECT_EQ(walk, (std::vector<Range>{{2, 3}, {3, 4}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {-1, -1}}));
}

// The rows pin each threshold at its edge. With a limit of 100, day 75 is not stressed and day 76
// is. A balance of 10000 against 35000 remaining is exactly 25000 short and not stressed, while
// 9999 is 25001 short and stressed. A spend of exactly 10000 is not stressed, while 10000.5 is.
// The two over-flags stress on their own, and a limit of 1e30 is expected not to stress.
TEST(GrooveRange, StressComesFromTimeMoneyOrSpending) {
    struct Case {
        const char* name;
        int day;
        float limit;
        bool overTime, overBudget;
        float balance, remaining, spentToday;
        bool stressed;
    };
    const Case cases[] = {
        {"well within everything", 10, 100.0f, false, false, 50000.0f, 20000.0f, 500.0f, false},
        {"25 days before the limit", 75, 100.0f, false, false, 50000.0f, 20000.0f, 500.0f, false},
        {"24 days before the limit", 76, 100.0f, false, false, 50000.0f, 20000.0f, 500.0f, true},
        {"limit truncated", 75, 100.9f, false, false, 50000.0f, 20000.0f, 500.0f, false},
        {"over time", 10, 100.0f, true, false, 50000.0f, 20000.0f, 500.0f, true},
        {"exactly 25000 short", 10, 100.0f, false, false, 10000.0f, 35000.0f, 500.0f, false},
        {"more than 25000 short", 10, 100.0f, false, false, 9999.0f, 35000.0f, 500.0f, true},
        {"over budget", 10, 100.0f, false, true, 50000.0f, 20000.0f, 500.0f, true},
        {"spent 10000 today", 10, 100.0f, false, false, 50000.0f, 20000.0f, 10000.0f, false},
        {"spent more than 10000 today", 10, 100.0f, false, false, 50000.0f, 20000.0f, 10000.5f, true},
        {"a limit no int holds", 10, 1e30f, false, false, 50000.0f, 20000.0f, 500.0f, false},
    };
    // One call per row, with every input passed explicitly.
    for (const Case& c : cases)
        EXPECT_EQ(Game::IsProjectStressed(c.day, c.limit, c.overTime, c.overBudget, c.balance, c.remaining,
                                          c.spentToday),
                  c.stressed)
            << c.name;
}

// A song of pieces at the given levels, with no sounds behind them.
void AddPieces(GrooveSequence& song, std::initializer_list<int> levels) {
    // Each level becomes a fresh SoundHandle with only grooveLevel set, appended to m_Loops in the
    // order given. That order is the order SetGrooveRange later sees.
    for (int level : levels) {
        auto* piece = new SoundHandle;
        piece->grooveLevel = level;
        song.m_Loops.push_back(piece);
    }
}

// A linear search by pointer identity, so two pieces at the same level still count as different
// candidates.
bool IsCandidate(const GrooveSequence& song, const SoundHandle* piece) {
    for (const SoundHandle* candidate : song.m_LoopsInRange)
        if (candidate == piece) return true;
    return false;
}

// Levels {1, 2, 2, 2, 3} at range (2, 2) leave three candidates. For each of 60 seeds, a pick must
// differ from the previous m_LoopB, lie in range, raise the counter by exactly one, and leave
// m_Busy clear.
TEST(NextGroove, AnotherCandidateIsPickedWheneverThereIsOne) {
    GrooveSequence song;
    AddPieces(song, {1, 2, 2, 2, 3});
    song.SetGrooveRange(2, 2);
    ASSERT_EQ(song.m_LoopsInRange.size(), 3u);
    // Reseeding every pass makes each failure reproducible by its seed. The previous pick is read
    // before the call so that it can be compared with the new one.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SeedRandom(seed);
        const SoundHandle* before = song.m_LoopB;
        const int played = song.m_GroovesSinceChange;
        Game::PickAnotherGroove(song);
        EXPECT_NE(song.m_LoopB, before) << "seed " << seed;
        EXPECT_TRUE(IsCandidate(song, song.m_LoopB)) << "seed " << seed;
        EXPECT_EQ(song.m_GroovesSinceChange, played + 1);
        EXPECT_FALSE(song.m_Busy);
    }
}

// With levels {1, 3} at (1, 1) only one piece qualifies, so every pick must return that same
// piece.
TEST(NextGroove, ALoneCandidatePlaysAgainAndNoCandidateChangesNothing) {
    GrooveSequence song;
    AddPieces(song, {1, 3});
    song.SetGrooveRange(1, 1);
    ASSERT_EQ(song.m_LoopsInRange.size(), 1u);
    SoundHandle* lone = song.m_LoopsInRange[0];
    for (int i = 0; i < 5; ++i) {
        Game::PickAnotherGroove(song);
        EXPECT_EQ(song.m_LoopB, lone);
    }
    // SetGrooveRange counts as the range's first groove, and the five picks add five more: 1 + 5 =
    // 6.
    EXPECT_EQ(song.m_GroovesSinceChange, 6);

    // A song with no pieces has no candidates, so picking leaves m_LoopB null and the counter at
    // zero.
    GrooveSequence empty;
    Game::PickAnotherGroove(empty);
    EXPECT_EQ(empty.m_LoopB, nullptr);
    EXPECT_EQ(empty.m_GroovesSinceChange, 0);
}

// With three grooves per change, the calls for grooves 2 and 3 keep (1, 2). The third call reaches
// the limit, applies the stressed rule to move to (2, 2), restarts the count at 1, and picks a
// level-2 piece.
TEST(NextGroove, AGameChangesItsRangeOnlyAfterTheSongsGroovesPerChange) {
    GrooveSequence song;
    AddPieces(song, {1, 1, 2, 2, 3, 3});
    song.m_GroovesPerChange = 3;
    song.SetGrooveRange(1, 2);  // counts as the range's first groove
    int low = 0, high = 0;
    // The loop variable is the count expected after each call, starting at 2 because
    // SetGrooveRange already counted 1.
    for (int groove = 2; groove <= 3; ++groove) {
        Game::ChooseGameGroove(song, true);
        song.GetGrooveRange(low, high);
        EXPECT_EQ(Range(low, high), Range(1, 2)) << "groove " << groove;
        EXPECT_EQ(song.m_GroovesSinceChange, groove);
    }
    // This call is the one after the third groove of the range, so the range is due to change
    // here.
    Game::ChooseGameGroove(song, true);
    song.GetGrooveRange(low, high);
    EXPECT_EQ(Range(low, high), Range(2, 2));
    EXPECT_EQ(song.m_GroovesSinceChange, 1);
    EXPECT_EQ(song.m_LoopB->grooveLevel, 2);

    // At the bottom a calm game keeps its range and goes on picking.
    GrooveSequence calm;
    // Even with one groove per change the calm rule maps (1, 2) to itself. The range therefore
    // does not move, and the counter keeps growing from 1 to 2 instead of restarting.
    AddPieces(calm, {1, 1, 2});
    calm.m_GroovesPerChange = 1;
    calm.SetGrooveRange(1, 2);
    Game::ChooseGameGroove(calm, false);
    calm.GetGrooveRange(low, high);
    EXPECT_EQ(Range(low, high), Range(1, 2));
    EXPECT_EQ(calm.m_GroovesSinceChange, 2);
}

// --- the song of the game ------------------------------------------------------

// The sound service with a song loaded through the game; no world and no HUD
// unless a test sets them.
class GameMusicFixture : public ::testing::Test {
protected:
    // The game and wizard singletons must exist before anything else. The sound manager is
    // initialised before it is handed to the wizard, and music is unmuted. The world and HUD are
    // cleared so that ChooseNextGroove follows the menu walk, as the second test shows. Every
    // value changed here is saved first for TearDown.
    void SetUp() override {
        game = Game::GetInstance();
        ASSERT_NE(game, nullptr);
        wizard = SoundWizard::GetInstance();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(zuSoundManager::GetInstance()->Initialize(nullptr));
        wizard->SetSoundManager(zuSoundManager::GetInstance(), false);
        // The previous mute state is kept so that TearDown can put it back after the test forces
        // music on.
        wasMuted = wizard->IsMusicMuted();
        wizard->SetMusicMuted(false);
        wasInactive = game->IsInactive();
        previousWorld = game->GetWorld();
        previousHud = game->GetHudWindow();
        game->SetWorld(nullptr);
        game->SetHudWindow(nullptr);
    }

    // The saved game state is put back first. Music is stopped and the wizard's sounds are
    // released before the manager they came from is shut down and its instance destroyed.
    void TearDown() override {
        game->SetWorld(previousWorld);
        game->SetHudWindow(previousHud);
        game->SetInactive(wasInactive);
        wizard->StopMusic(true);
        wizard->SetMusicMuted(wasMuted);
        wizard->ReleaseAll();
        zuSoundManager::GetInstance()->Shutdown();
        zuSoundManager::DestroyInstance();
    }

    // Loads a song of seven pieces (levels 1 1 2 2 3 3 4) with the range.
    GrooveSequence* LoadSong(int low, int high) {
        // The song text sets the start range from the arguments, three grooves per change and
        // stream 0. It lists seven loops that all name the same file in the temporary directory.
        std::string xml = "<song><name>test</name><initGrooveRange><low>" + std::to_string(low) + "</low><high>" +
                          std::to_string(high) + "</high></initGrooveRange>" +
                          "<numGroovesPerChange>3</numGroovesPerChange><stream>0</stream><content><loops>";
        for (int level : {1, 1, 2, 2, 3, 3, 4})
            xml += "<loop><grooveLevel>" + std::to_string(level) + "</grooveLevel><file>" + dir.File("piece.wav") +
                   "</file></loop>";
        xml += "</loops></content></song>";
        // The song is written to the temporary directory and loaded through the game. The wizard's
        // current sequence is returned, which is null when the load fails, as the first test
        // checks.
        WriteFileText(dir.File("song.xml"), xml);
        game->LoadGroove(dir.File("song.xml"));
        return wizard->GetGrooveSequence();
    }

    // Reads both bounds through the out-parameter getter and returns them as one pair for
    // EXPECT_EQ.
    Range RangeOf(const GrooveSequence& song) {
        Range r;
        song.GetGrooveRange(r.first, r.second);
        return r;
    }

    // A temporary directory holding song.xml.
    TempDir dir;
    Game* game = nullptr;
    SoundWizard* wizard = nullptr;
    // These fields hold the state saved by SetUp and put back by TearDown.
    bool wasMuted = false;
    bool wasInactive = false;
    zuWorld* previousWorld = nullptr;
    guiWindow* previousHud = nullptr;
};

TEST_F(GameMusicFixture, LoadingKeepsThePauseStateAndAFailedLoadLeavesNoSong) {
    game->SetInactive(false);
    GrooveSequence* song = LoadSong(2, 3);
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(game->IsInactive());
    EXPECT_EQ(RangeOf(*song), Range(2, 3));
    EXPECT_EQ(song->m_GroovesPerChange, 3);
    EXPECT_EQ(song->m_Loops.size(), 7u);

    game->SetInactive(true);
    ASSERT_NE(LoadSong(1, 2), nullptr);
    EXPECT_TRUE(game->IsInactive());

    // The old song goes even when the new one cannot load.
    game->SetInactive(false);
    // The old song is dropped before the failed load. The wizard then has no sequence, and the
    // pause flag is still untouched.
    game->LoadGroove(dir.File("missing.xml"));
    EXPECT_EQ(wizard->GetGrooveSequence(), nullptr);
    EXPECT_FALSE(game->IsInactive());
    // With no sequence loaded the call must return without doing anything.
    game->ChooseNextGroove();  // no song: nothing to do
}

// Starting from (2, 3), each ChooseNextGroove with no world takes one step of the menu walk. The
// candidate levels show that SetGrooveRange keeps the previous candidates when a range matches no
// piece.
TEST_F(GameMusicFixture, TheMenusWalkTheRangeAndAGameWithoutScenarioKeepsIt) {
    GrooveSequence* song = LoadSong(2, 3);
    ASSERT_NE(song, nullptr);
    struct Step {
        Range range;
        Range candidateLevels;
    };
    // (-1, -1) and (0, 0) match no piece: the last candidates stay.
    const Step steps[] = {
        {{3, 4}, {3, 4}}, {{-1, -1}, {3, 4}}, {{0, 0}, {3, 4}}, {{1, 1}, {1, 1}}, {{2, 2}, {2, 2}},
    };
    // The trace index labels each step, so a failure names which step of the walk broke.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        game->ChooseNextGroove();
        EXPECT_EQ(RangeOf(*song), steps[i].range);
        // The list of candidates is never empty here, even for ranges that match no piece.
        ASSERT_FALSE(song->m_LoopsInRange.empty());
        for (const SoundHandle* candidate : song->m_LoopsInRange) {
            EXPECT_GE(candidate->grooveLevel, steps[i].candidateLevels.first);
            EXPECT_LE(candidate->grooveLevel, steps[i].candidateLevels.second);
        }
        // The piece now playing must be one of the current candidates.
        EXPECT_TRUE(IsCandidate(*song, song->m_LoopB));
    }

    // A song that starts at (1, 2) stays there.
    song->SetGrooveRange(1, 2);
    // Under the menu rule (1, 2) maps to itself.
    game->ChooseNextGroove();
    EXPECT_EQ(RangeOf(*song), Range(1, 2));

    // A change already under way is not interrupted.
    song->m_Busy = true;
    song->SetGrooveRange(3, 3);
    game->ChooseNextGroove();
    EXPECT_EQ(RangeOf(*song), Range(1, 2));
    // The flag is cleared so that the scenario check below is not blocked by it.
    song->m_Busy = false;

    // In a game without a scenario the groove stays as it is.
    zuWorld world;
    GameHudWindow hud("ui/no_such_hud.zub");
    game->SetWorld(&world);
    game->SetHudWindow(&hud);
    const SoundHandle* before = song->m_LoopB;
    const int played = song->m_GroovesSinceChange;
    game->ChooseNextGroove();
    EXPECT_EQ(RangeOf(*song), Range(1, 2));
    EXPECT_EQ(song->m_LoopB, before);
    EXPECT_EQ(song->m_GroovesSinceChange, played);
    // The world and HUD are detached before these locals are destroyed. TearDown then restores the
    // values saved earlier.
    game->SetWorld(nullptr);
    game->SetHudWindow(nullptr);
}

}  // namespace
