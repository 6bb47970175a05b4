// The scripted input of whole-game tests: its lines and its pace.
#include "platform/win32/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace win32 {
void PrintTo(const InputScriptStep& step, std::ostream* out) {
    *out << "{kind " << step.kind << ", " << step.a << ", " << step.b << ", '" << step.text << "'}";
}
}  // namespace win32

namespace {

using win32::InputScriptStep;
using Steps = std::vector<InputScriptStep>;

struct Unknown {
    std::vector<int> lines;
    std::vector<std::string> texts;
    void operator()(int line, const std::string& text) {
        lines.push_back(line);
        texts.push_back(text);
    }
};

Steps Parse(const std::string& text, Unknown* unknown = nullptr) {
    return win32::ParseInputScript(text, [unknown](int line, const std::string& content) {
        if (unknown) (*unknown)(line, content);
    });
}

TEST(InputScript, EachLineBecomesItsStepsAndAKeyIsAPressHeldForOneFrame) {
    const int escape = SDL_SCANCODE_ESCAPE, f9 = SDL_SCANCODE_F9, leftShift = SDL_SCANCODE_LSHIFT;
    struct {
        const char* line;
        Steps steps;
    } cases[] = {
        {"wait-frames 12", {{InputScriptStep::WAIT_FRAMES, 12, 0}}},
        {"wait-frames 0", {{InputScriptStep::WAIT_FRAMES, 0, 0}}},
        {"key-down Escape", {{InputScriptStep::KEY_DOWN, escape, 0}}},
        {"key-up escape", {{InputScriptStep::KEY_UP, escape, 0}}},
        {"key-down Left Shift ", {{InputScriptStep::KEY_DOWN, leftShift, 0}}},
        {"key F9",
         {{InputScriptStep::KEY_DOWN, f9, 0}, {InputScriptStep::WAIT_FRAMES, 1, 0}, {InputScriptStep::KEY_UP, f9, 0}}},
        {"mouse-move -4000 25", {{InputScriptStep::MOUSE_MOVE, -4000, 25}}},
        {"  mouse-down 0", {{InputScriptStep::MOUSE_DOWN, 0, 0}}},
        {"mouse-up 2\r", {{InputScriptStep::MOUSE_UP, 2, 0}}},
        {"type tY\r", {{InputScriptStep::TEXT, 't', 0}, {InputScriptStep::TEXT, 'Y', 0}}},
        // Waits on the game keep their line for the message of a failure.
        {"wait-log Day 2 begins \r", {{InputScriptStep::WAIT_LOG, 0, 1, "Day 2 begins"}}},
        {"wait-until present Worker_Foreman 1", {{InputScriptStep::WAIT_SIGN, 0, 1, "present Worker_Foreman 1"}}},
        {"wait-limit 40", {{InputScriptStep::WAIT_LIMIT, 40, 0}}},
        {"# a comment", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Unknown unknown;
        EXPECT_EQ(Parse(c.line, &unknown), c.steps);
        EXPECT_TRUE(unknown.lines.empty());
    }
}

// A repeat and its until name each other's steps.
TEST(InputScript, ARepeatAndItsUntilAreLinked) {
    Unknown unknown;
    const Steps steps =
        Parse("mouse-move 1 1\nrepeat\nmouse-down 0\nwait-frames 1\nmouse-up 0\nuntil ghost\n", &unknown);
    EXPECT_TRUE(unknown.lines.empty());
    EXPECT_EQ(steps, (Steps{{InputScriptStep::MOUSE_MOVE, 1, 1},
                            {InputScriptStep::REPEAT, 5, 2},
                            {InputScriptStep::MOUSE_DOWN, 0, 0},
                            {InputScriptStep::WAIT_FRAMES, 1, 0},
                            {InputScriptStep::MOUSE_UP, 0, 0},
                            {InputScriptStep::UNTIL, 1, 6, "ghost"}}));
}

// A repeat may name its most plays; a when names its end.
TEST(InputScript, ARepeatNamesItsMostPlaysAndAWhenItsEnd) {
    Unknown unknown;
    InputScriptStep repeat{InputScriptStep::REPEAT, 7, 4};
    repeat.plays = 8;
    EXPECT_EQ(Parse("when shown events window\nkey-down Return\nend\nrepeat 8\nwait-frames 1\n"
                    "when paused\nend\nuntil ghost\n",
                    &unknown),
              (Steps{{InputScriptStep::WHEN, 2, 1, "shown events window"},
                     {InputScriptStep::KEY_DOWN, SDL_SCANCODE_RETURN, 0},
                     {InputScriptStep::END, 0, 3},
                     repeat,
                     {InputScriptStep::WAIT_FRAMES, 1, 0},
                     {InputScriptStep::WHEN, 6, 6, "paused"},
                     {InputScriptStep::END, 0, 7},
                     {InputScriptStep::UNTIL, 3, 8, "ghost"}}));
    EXPECT_TRUE(unknown.lines.empty());
}

TEST(InputScript, LinesItDoesNotKnowAreReportedWithTheirNumbersAndSkipped) {
    const std::string script =
        "jump\n"                  // 1
        "wait-frames\n"           // 2
        "wait-frames -1\n"        // 3
        "wait-frames 2 3\n"       // 4
        "key-down NoSuchKey\n"    // 5
        "key\n"                   // 6
        "mouse-down 3\n"          // 7
        "mouse-move 1\n"          // 8
        "mouse-move 1 x\n"        // 9
        "mouse-up\n"              // 10
        "\n"                      // 11
        "mouse-down 1\r\n"        // 12
        "type\n"                  // 13
        "type \xC3\xA9\n"          // 14: only printable ASCII
        "wait-log\n"              // 15
        "wait-until \n"           // 16
        "wait-limit 0\n"          // 17
        "wait-limit 5 s\n"        // 18
        "until ghost\n"           // 19: no repeat before it
        "repeat\n"                // 20: never closed
        "repeat\n"                // 21: inside another
        "repeat 2\n";             // 22
    Unknown unknown;
    EXPECT_EQ(Parse(script, &unknown), (Steps{{InputScriptStep::MOUSE_DOWN, 1, 0}}));
    EXPECT_EQ(unknown.lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 21, 22, 20}));
    EXPECT_EQ(unknown.texts.front(), "jump");

    // Repeats that name no number of plays, ends without their when, and
    // blocks inside a when; a when left open plays its lines as if it were
    // not there.
    const std::string blocks =
        "repeat 0\n"         // 1
        "repeat x\n"         // 2
        "repeat 2 3\n"       // 3
        "end\n"              // 4: no when before it
        "when\n"             // 5
        "when ghost\n"       // 6: never closed
        "when paused\n"      // 7: inside another
        "repeat\n"           // 8: inside a when
        "until ghost\n"      // 9: inside a when
        "mouse-up 0\n"       // 10
        "end x\n";           // 11
    Unknown more;
    EXPECT_EQ(Parse(blocks, &more), (Steps{{InputScriptStep::MOUSE_UP, 0, 0}}));
    EXPECT_EQ(more.lines, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 11, 6}));
}

// What a player fed at each call: the steps handed over, in order. The game's
// signs are a set of those that hold; the clock is set by hand.
struct Fed {
    std::vector<std::string> holding;
    double now = 0;
    win32::InputScriptPlayer player;
    explicit Fed(const std::string& script)
        : player(
              Parse(script),
              [this](const std::string& sign) {
                  if (sign == "unheard-of") return win32::SignState::UNKNOWN;
                  for (const std::string& held : holding)
                      if (held == sign) return win32::SignState::HOLDS;
                  return win32::SignState::PENDING;
              },
              [this] { return now; }) {}
    Steps Feed() {
        Steps sent;
        player.Feed([&sent](const InputScriptStep& step) { sent.push_back(step); });
        return sent;
    }
};

TEST(InputScript, WaitsCountPresentedFramesFromWhenTheyAreReached) {
    Fed fed("mouse-down 0\nwait-frames 2\nmouse-up 0\nmouse-move 3 4\n");
    fed.player.FramePresented();  // frames before the wait do not count
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_DOWN, 0, 0}}));
    fed.player.FramePresented();
    EXPECT_EQ(fed.Feed(), Steps{});
    fed.player.FramePresented();
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_UP, 0, 0}, {InputScriptStep::MOUSE_MOVE, 3, 4}}));
    EXPECT_TRUE(fed.player.Finished());
    EXPECT_EQ(fed.Feed(), Steps{});
}

// A game that polls its input devices sees the press in one poll and the
// release in a later one, however many frames are presented between.
TEST(InputScript, OnceTheDevicesPollAWaitAlsoLastsUntilTheyPolledThePressBeforeIt) {
    Fed fed("mouse-down 0\nwait-frames 1\nmouse-up 0\nwait-frames 0\nmouse-down 1\n");
    fed.player.InputPolled();
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_DOWN, 0, 0}}));
    fed.player.FramePresented();
    fed.player.FramePresented();
    EXPECT_EQ(fed.Feed(), Steps{});
    fed.player.InputPolled();
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_UP, 0, 0}}));
    EXPECT_EQ(fed.Feed(), Steps{});
    fed.player.InputPolled();
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_DOWN, 1, 0}}));
    EXPECT_TRUE(fed.player.Finished());
}

const InputScriptStep kDown{InputScriptStep::MOUSE_DOWN, 0, 0}, kUp{InputScriptStep::MOUSE_UP, 0, 0};

int CountOf(const Steps& steps, const InputScriptStep& step) {
    return int(std::count(steps.begin(), steps.end(), step));
}

// A wait on the log meets only lines written since the script's last input,
// each line once: two waits for the same text need two lines.
TEST(InputScript, AWaitOnTheLogMeetsLinesWrittenAfterTheLastInputEachOnce) {
    Fed fed("wait-log Day\nmouse-down 0\nwait-log Day\nwait-log Day\nmouse-up 0\n");
    fed.player.LogLine("Day 2 begins with a balance of $20,000.00.");
    EXPECT_EQ(fed.Feed(), (Steps{kDown}));  // written before the wait, after no input
    fed.player.LogLine("Day 3 begins with a balance of $20,000.00.");
    fed.player.LogLine("Saving file.");
    EXPECT_EQ(fed.Feed(), Steps{});  // one line for two waits
    fed.player.LogLine("Day 4 begins with a balance of $20,000.00.");
    EXPECT_EQ(fed.Feed(), (Steps{kUp}));
    EXPECT_TRUE(fed.player.Finished());
    EXPECT_EQ(fed.player.Failure(), "");
}

// A line from before the last input is no answer to it: the input clears
// what was written.
TEST(InputScript, AnInputForgetsTheLinesBeforeIt) {
    Fed fed("mouse-down 0\nwait-frames 1\nmouse-up 0\nwait-log Saving file.\nmouse-move 1 2\n");
    EXPECT_EQ(fed.Feed(), (Steps{kDown}));
    fed.player.FramePresented();
    fed.player.LogLine("Saving file.");
    EXPECT_EQ(fed.Feed(), (Steps{kUp}));
    EXPECT_EQ(fed.Feed(), Steps{});
    fed.player.LogLine("Saving file.");
    EXPECT_EQ(fed.Feed(), (Steps{{InputScriptStep::MOUSE_MOVE, 1, 2}}));
}

// A wait on the game ends once the sign holds, or ends the script when its
// bound passes or the game knows no such sign, naming the line and what it
// waited for.
TEST(InputScript, AWaitOnTheGameEndsOnItsSignOrFailsNamingIt) {
    struct {
        const char* name;
        const char* script;
        double waited;  // seconds on the clock before the sign comes
        const char* failure;
    } cases[] = {
        {"in time", "wait-until ghost\nmouse-down 0\n", 299, ""},
        {"too late", "wait-until ghost\nmouse-down 0\n", 301, "line 1: the sign 'ghost' did not come within 300 s"},
        {"a shorter limit", "wait-limit 20\n\nwait-until ghost\nmouse-down 0\n", 21,
         "line 3: the sign 'ghost' did not come within 20 s"},
        {"a log line too late", "wait-log Scenario Won!\nmouse-down 0\n", 301,
         "line 1: no log line holding 'Scenario Won!' within 300 s"},
        {"an unknown sign", "wait-until unheard-of\nmouse-down 0\n", 0, "line 1: the game knows no sign 'unheard-of'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fed fed(c.script);
        EXPECT_EQ(fed.Feed(), Steps{});
        fed.now = c.waited;
        EXPECT_EQ(fed.Feed(), Steps{});
        fed.holding = {"ghost"};
        fed.player.LogLine("Scenario Won!");
        const bool fails = *c.failure != 0;
        EXPECT_EQ(fed.Feed(), fails ? Steps{} : Steps{kDown});
        EXPECT_EQ(fed.player.Failure(), c.failure);
        EXPECT_TRUE(fed.player.Finished());
    }
}

// The lines between a repeat and its until are played again while the sign
// has not come within 60 frames after them, five times at most; a sign
// that comes ends the repeat, and the next repeat starts its count afresh.
TEST(InputScript, ARepeatPlaysItsLinesAgainUntilItsSignComes) {
    const char* const script = "repeat\nmouse-down 0\nwait-frames 1\nmouse-up 0\nuntil ghost\nmouse-move 1 1\n";
    for (int plays = 1; plays <= 6; ++plays) {
        SCOPED_TRACE(plays);
        Fed fed(script);
        Steps sent, expected;
        for (int play = 1; play <= std::min(plays, 5); ++play) {
            expected.push_back(kDown);
            expected.push_back(kUp);
        }
        if (plays <= 5) expected.push_back({InputScriptStep::MOUSE_MOVE, 1, 1});
        for (int frame = 0; frame < 600 && !fed.player.Finished(); ++frame) {
            const Steps now = fed.Feed();
            sent.insert(sent.end(), now.begin(), now.end());
            // The sign comes with the press of the play it waits for.
            if (CountOf(sent, kDown) >= plays) fed.holding = {"ghost"};
            fed.player.FramePresented();
            fed.player.InputPolled();
        }
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(fed.player.Failure(),
                  plays <= 5 ? "" : "line 5: the sign 'ghost' did not come after 5 plays of its repeat");
    }
    // A sign that takes its time (a bar sliding in) is waited for, not
    // played for again: a second double click would slide the bar out.
    Fed fed(script);
    Steps sent;
    for (int frame = 0; frame < 600 && !fed.player.Finished(); ++frame) {
        const Steps now = fed.Feed();
        sent.insert(sent.end(), now.begin(), now.end());
        if (frame == 50) fed.holding = {"ghost"};
        fed.player.FramePresented();
        fed.player.InputPolled();
    }
    EXPECT_EQ(sent, (Steps{kDown, kUp, {InputScriptStep::MOUSE_MOVE, 1, 1}}));
}

}  // namespace

namespace {

// The lines of a when are played when its sign holds as it is reached, and
// passed over when it does not; a repeat that names its plays plays them.
TEST(InputScript, AWhenPlaysItsLinesOnlyWhileItsSignHoldsAndARepeatItsOwnPlays) {
    const char* const when = "when shown events window\nmouse-down 0\nmouse-up 0\nend\nmouse-move 1 1\n";
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        Fed fed(when);
        if (shown) fed.holding = {"shown events window"};
        fed.player.InputPolled();
        EXPECT_EQ(fed.Feed(), shown ? (Steps{kDown, kUp, {InputScriptStep::MOUSE_MOVE, 1, 1}})
                                    : (Steps{{InputScriptStep::MOUSE_MOVE, 1, 1}}));
        EXPECT_TRUE(fed.player.Finished());
    }
    Fed unknown("when unheard-of\nmouse-down 0\nend\n");
    EXPECT_EQ(unknown.Feed(), Steps{});
    EXPECT_EQ(unknown.player.Failure(), "line 1: the game knows no sign 'unheard-of'");

    Fed fed("repeat 8\nmouse-down 0\nwait-frames 1\nmouse-up 0\nuntil ghost\n");
    Steps sent;
    for (int frame = 0; frame < 2000 && !fed.player.Finished(); ++frame) {
        const Steps now = fed.Feed();
        sent.insert(sent.end(), now.begin(), now.end());
        fed.player.FramePresented();
        fed.player.InputPolled();
    }
    EXPECT_EQ(CountOf(sent, kDown), 8);
    EXPECT_EQ(fed.player.Failure(), "line 5: the sign 'ghost' did not come after 8 plays of its repeat");
}

}  // namespace
