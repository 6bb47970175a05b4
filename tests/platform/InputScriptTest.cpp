// The scripted input of whole-game tests: its lines and its pace.
#include "platform/win32/InputScript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace win32 {
void PrintTo(const InputScriptStep& step, std::ostream* out) {
    *out << "{kind " << step.kind << ", " << step.a << ", " << step.b << "}";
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
        "type \xC3\xA9\n";          // 14: only printable ASCII
    Unknown unknown;
    EXPECT_EQ(Parse(script, &unknown), (Steps{{InputScriptStep::MOUSE_DOWN, 1, 0}}));
    EXPECT_EQ(unknown.lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}));
    EXPECT_EQ(unknown.texts.front(), "jump");
}

// What a player fed at each call: the steps handed over, in order.
struct Fed {
    win32::InputScriptPlayer player;
    explicit Fed(const std::string& script) : player(Parse(script)) {}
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

}  // namespace
