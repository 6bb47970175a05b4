// The entry point, the message loop's key routing and the window procedure.
#include "framework/App.h"
#include "framework/Startup.h"
#include "tests/common/SingletonSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded KeyEvent call. The key is widened to unsigned so that character codes and
// virtual-key codes compare alike, and the defaulted == lets a test compare whole calls at once.
struct KeyCall {
    unsigned key;
    bool down, shift, alt, ctrl;
    bool operator==(const KeyCall&) const = default;
};

// The guard base is built before the application base and goes after it, so
// the global application gets its slot back.
class RecordingApp : private SingletonSlotGuard<zuApp>, public zuApp {
public:
    RecordingApp() : zuApp("Test App", "TestAppClass") {}
    // Resets the message queue when the app goes, so nothing one test posted is left for the next.
    ~RecordingApp() override { win32::ResetMessageQueue(); }
    // Stores a null command line as "" and returns initResult, which lets a test drive WinMain
    // down its failure path.
    bool Init(const char* commandLine) override {
        initCommandLine = commandLine ? commandLine : "";
        return initResult;
    }
    // Counts frames from 1 and hands the count to onUpdate, so a test can post messages on a
    // chosen frame.
    bool Update() override {
        ++updates;
        if (onUpdate) onUpdate(updates);
        return true;
    }
    bool Render() override {
        ++renders;
        return true;
    }
    bool KeyEvent(unsigned char key, bool down, bool shift, bool alt, bool ctrl) override {
        keys.push_back({key, down, shift, alt, ctrl});
        return true;
    }
    // Counts calls and then defers to the base. The third WinMain test shows that the base
    // shutdown, called from Update, ends the loop.
    bool Shutdown() override {
        ++shutdowns;
        return zuApp::Shutdown();
    }

    bool initResult = true;
    std::string initCommandLine;
    int updates = 0, renders = 0, shutdowns = 0;
    std::vector<KeyCall> keys;
    std::function<void(int)> onUpdate;
};

// Only message and wParam are set; hwnd and every other field stay zero.
MSG Message(UINT message, WPARAM wParam) {
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    return msg;
}

class KeyRouting : public ::testing::Test {
protected:
    // The modifier flags are static members of zuStartup and outlive each test, so they are zeroed
    // before every case.
    void SetUp() override { zuStartup::shift = zuStartup::ctrl = zuStartup::alt = 0; }
    // Feeds the message straight to RouteKeyMessage, with no window or queue involved.
    void Route(UINT message, WPARAM key) { RouteKeyMessage(Message(message, key)); }
    RecordingApp app;
};

TEST_F(KeyRouting, CharactersFrom32To127AreRoutedOthersAreNot) {
    struct Case { WPARAM ch; bool routed; };
    // 31 and 128 sit just outside the routed range. Backspace (8) and carriage return (13) arrive
    // as characters but are dropped here; the next test routes them as key-downs instead.
    const Case cases[] = {{31, false}, {32, true}, {'a', true}, {127, true}, {128, false}, {8, false}, {13, false}};
    for (const auto& c : cases) {
        app.keys.clear();
        Route(WM_CHAR, c.ch);
        if (c.routed) {
            ASSERT_EQ(app.keys.size(), 1u) << c.ch;
            // Characters always report down as false, and the modifiers are false because SetUp
            // cleared them.
            EXPECT_EQ(app.keys[0], (KeyCall{static_cast<unsigned>(c.ch), false, false, false, false}));
        } else {
            EXPECT_TRUE(app.keys.empty()) << c.ch;
        }
    }
}

TEST_F(KeyRouting, RoutedKeyCodesReachKeyEventOnKeyDownOnly) {
    std::vector<WPARAM> routed = {VK_ESCAPE, VK_BACK, VK_TAB, VK_RETURN};
    // The block from 0x21 to 0x2F is routed whole, and so are all 24 function keys.
    for (WPARAM k = 0x21; k <= 0x2F; ++k) routed.push_back(k);
    for (WPARAM k = 0x70; k <= 0x87; ++k) routed.push_back(k);  // F1..F24
    for (WPARAM key : routed) {
        app.keys.clear();
        Route(WM_KEYDOWN, key);
        // The key-up adds no call, so each routed key leaves exactly one key-down record.
        Route(WM_KEYUP, key);
        ASSERT_EQ(app.keys.size(), 1u) << key;
        EXPECT_EQ(app.keys[0], (KeyCall{static_cast<unsigned>(key), true, false, false, false}));
    }
    // Letters, digits and space (0x20, given twice, just below the routed block) are not routed on
    // key-down, nor is 0x88, one past F24.
    for (WPARAM key : {WPARAM('A'), WPARAM('5'), WPARAM(VK_SPACE), WPARAM(0x88), WPARAM(0x20)}) {
        app.keys.clear();
        Route(WM_KEYDOWN, key);
        EXPECT_TRUE(app.keys.empty()) << key;
    }
}

TEST_F(KeyRouting, ModifierFlagsFollowTheirKeysAndPaintClearsThem) {
    // Modifiers alone call nothing.
    Route(WM_KEYDOWN, VK_SHIFT);
    Route(WM_KEYDOWN, VK_CONTROL);
    // Alt sets its flag only through the system key-down; a plain WM_KEYDOWN of VK_MENU leaves it
    // at 0, as checked further on.
    Route(WM_SYSKEYDOWN, VK_MENU);
    EXPECT_TRUE(app.keys.empty());
    // F5 then carries all three flags, so each modifier set its own flag.
    Route(WM_KEYDOWN, VK_F5);
    ASSERT_EQ(app.keys.size(), 1u);
    EXPECT_EQ(app.keys[0], (KeyCall{VK_F5, true, true, true, true}));

    // A WM_KEYUP of Alt clears it as its system key-up does.
    Route(WM_KEYUP, VK_MENU);
    EXPECT_EQ(zuStartup::alt, 0);
    Route(WM_SYSKEYDOWN, VK_MENU);
    Route(WM_SYSKEYUP, VK_MENU);
    EXPECT_EQ(zuStartup::alt, 0);

    // Alt on a plain key-down changes nothing.
    Route(WM_KEYDOWN, VK_MENU);
    EXPECT_EQ(zuStartup::alt, 0);

    // A system key-down of a routed key reports the flags too.
    Route(WM_SYSKEYDOWN, VK_MENU);
    Route(WM_SYSKEYDOWN, VK_F4);
    EXPECT_EQ(app.keys.back(), (KeyCall{VK_F4, true, true, true, true}));

    // Paint clears all three, even while the keys are still held.
    Route(WM_PAINT, 0);
    EXPECT_EQ(zuStartup::shift + zuStartup::ctrl + zuStartup::alt, 0);
    // After the paint clears the flags, the shift key-up followed by a key-down sets shift again.
    // The character below then reports it, which shows WM_CHAR carries modifier flags too.
    Route(WM_KEYUP, VK_SHIFT);
    Route(WM_KEYDOWN, VK_SHIFT);
    Route(WM_CHAR, 'A');
    EXPECT_EQ(app.keys.back(), (KeyCall{'A', false, true, false, false}));
}

TEST(WindowProc, ActivationPaintAndUnhandledMessages) {
    RecordingApp app;
    std::vector<bool> activations;
    app.SetActivationCallback([&](bool inactive) { activations.push_back(inactive); });
    // WA_INACTIVE reports true and WA_ACTIVE reports false. A nonzero high word (minimised)
    // reports true even though the state is active.
    AppWindowProc(nullptr, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0);
    AppWindowProc(nullptr, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), 0);
    AppWindowProc(nullptr, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 1), 0);  // minimised
    EXPECT_EQ(activations, (std::vector<bool>{true, false, true}));

    // WM_PAINT calls Render once.
    AppWindowProc(nullptr, WM_PAINT, 0, 0);
    EXPECT_EQ(app.renders, 1);

    int handled = 0;
    // The registered handler runs for the wheel message, so handled becomes 1 and the procedure
    // returns 0.
    app.RegisterMessageHandler([&](WPARAM, LPARAM) { ++handled; }, WM_MOUSEWHEEL);
    EXPECT_EQ(AppWindowProc(nullptr, WM_MOUSEWHEEL, 0, 0), 0);
    // Buttons the procedure claims never reach the handlers.
    app.RegisterMessageHandler([&](WPARAM, LPARAM) { ++handled; }, WM_LBUTTONDOWN);
    // The handler for WM_LBUTTONDOWN is skipped, so handled stays 1.
    AppWindowProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(handled, 1);
}

TEST(WinMain, InitFailureShowsTheBoxAndQuitsWithCode1WithoutAFrame) {
    RecordingApp app;
    app.initResult = false;
    std::vector<std::string> shown;
    // Checks that the box is owned by the app's window and uses MB_OK, then records the caption
    // followed by the text.
    win32::SetMessageBoxHandler([&](HWND window, const char* text, const char* caption, UINT type) {
        EXPECT_EQ(window, app.GetHWnd());
        EXPECT_EQ(type, static_cast<UINT>(MB_OK));
        shown.push_back(caption);
        shown.push_back(text);
        return IDOK;
    });
    // Held in a std::string so that data() yields the non-const char* WinMain takes; Init receives
    // it unchanged.
    std::string commandLine = "-windowed level1";
    int code = zuStartup::WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    // Cleared at once because the handler captures app and shown by reference.
    win32::SetMessageBoxHandler(nullptr);

    EXPECT_EQ(code, 1);
    EXPECT_EQ(app.initCommandLine, "-windowed level1");
    // Init failing means Update never runs.
    EXPECT_EQ(app.updates, 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Application Error");
    EXPECT_EQ(shown[1], "[zuStartup::WinMain] : Initialization Failure.\n\nPress OK to terminate application.");
    // The window already existed when the box was shown, and the test destroys it here.
    DestroyWindow(app.GetHWnd());
}

TEST(WinMain, RunsFramesRoutesKeysAndExitsWith0WhenTheWindowCloses) {
    RecordingApp app;
    // Frame 1 posts a shift key-down, F13, the character 'x' and then the shift key-up. Because
    // the key-up comes last, both routed calls carry shift. Frame 3 posts WM_CLOSE.
    app.onUpdate = [&](int frame) {
        HWND window = app.GetHWnd();
        if (frame == 1) {
            PostMessageA(window, WM_KEYDOWN, VK_SHIFT, 0);
            PostMessageA(window, WM_KEYDOWN, VK_F13, 0);
            PostMessageA(window, WM_CHAR, 'x', 0);
            PostMessageA(window, WM_KEYUP, VK_SHIFT, 0);
        } else if (frame == 3) {
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    };
    int code = zuStartup::WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.shutdowns, 1);
    EXPECT_FALSE(IsWindow(app.GetHWnd()));
    // At least 3, not exactly 3, since frames can run before the posted close is handled.
    EXPECT_GE(app.updates, 3);
    // The shift key-down itself is not recorded, which leaves only F13 and 'x'.
    ASSERT_EQ(app.keys.size(), 2u);
    EXPECT_EQ(app.keys[0], (KeyCall{VK_F13, true, true, false, false}));
    EXPECT_EQ(app.keys[1], (KeyCall{'x', false, true, false, false}));
}

TEST(WinMain, PostedMessagesReachTheRegisteredHandlerInOrder) {
    RecordingApp app;
    std::vector<WPARAM> seen;
    // The handler is keyed by a private message number and records each wParam in arrival order.
    app.RegisterMessageHandler([&](WPARAM w, LPARAM) { seen.push_back(w); }, 0x8001);
    app.onUpdate = [&](int frame) {
        if (frame == 1)
            for (WPARAM i = 1; i <= 3; ++i) PostMessageA(app.GetHWnd(), 0x8001, i, 0);
        // Calling Shutdown from inside Update ends WinMain with 0, after the three messages posted
        // on frame 1 have been dispatched.
        if (frame == 2) app.Shutdown();
    };
    EXPECT_EQ(zuStartup::WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 0);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3}));
    // This run ends through Shutdown rather than WM_CLOSE, and the test destroys the window
    // itself.
    DestroyWindow(app.GetHWnd());
}

}  // namespace
