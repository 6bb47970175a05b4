// The GUI manager: window order, input routing, the cursor, modal windows,
// faded switches, tooltips and timed effects.
#include "game/Game.h"
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/widgets/Effects.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

// AddWindow makes a 300 by 300 window at the origin holding a 100 by 100 probe that handles
// presses and, when given a log, records them.
class GuiManager : public GuiTest {
protected:
    guiWindow* AddWindow(const std::string& name, std::vector<std::string>* log = nullptr) {
        guiWindow* window = new guiWindow(name, guiVector(0, 0), guiVector(300, 300), ALIGN_LEFT | ALIGN_TOP);
        ProbeWidget* probe = new ProbeWidget(name + " probe", log);
        probe->SetSize(guiVector(100, 100));
        probe->handleDown = true;
        window->AddChild(probe, nullptr);
        gui->AddWindow(window);
        return window;
    }
    // Mouse motion is relative, so PressAt moves by the difference from the current position. It
    // then presses and releases button 0, running a short frame after each.
    void PressAt(int x, int y) {
        const guiPoint at = gui->GetMousePosition();
        MoveMouse(float(x - at.x), float(y - at.y));
        Button(0, true);
        Frame(0.01f);
        Button(0, false);
        Frame(0.01f);
    }
};

TEST_F(GuiManager, WindowsTakeLayersInOrderAndTheFrontIsOfferedInputFirst) {
    std::vector<std::string> log;
    guiWindow* a = AddWindow("A", &log);
    guiWindow* b = AddWindow("B", &log);
    gui->Init();
    // Windows take layers 1 and 2 in the order they are added, and a child sits one layer above
    // its window.
    EXPECT_EQ(a->GetLayer(), 1);
    EXPECT_EQ(b->GetLayer(), 2);
    EXPECT_EQ(a->GetChild(0)->GetLayer(), 2);
    Frame();
    // (10, 10) lies over both probes; B, added last, is in front and takes the press.
    PressAt(10, 10);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "down B probe");
    // After BringToFront, A's layer has render order 1 and A takes the next press.
    gui->BringToFront(a);
    EXPECT_EQ(a->GetGuiLayer()->GetRenderOrder(), 1);
    PressAt(20, 20);
    EXPECT_EQ(log.back(), "down A probe");
    // Finding by name ignores case, so "a" finds window A; an unknown name gives null.
    EXPECT_EQ(gui->FindWindow("a"), a);
    EXPECT_EQ(gui->FindWindow("NONE"), nullptr);
}

// The graphics manager may release the foreground layer before the other
// windows go: the manager must not keep the layer, cursor or overlay.
TEST_F(GuiManager, TheForegroundLayerGoingLeavesNoPointerToIt) {
    AddWindow("A");
    gui->Init();
    ASSERT_NE(gui->GetForegroundLayer(), nullptr);
    ASSERT_NE(gui->GetCursor(), nullptr);
    // Releasing the graphics manager must drop every pointer the GUI manager holds into it and
    // empty its list of windows.
    graphics.reset();
    EXPECT_EQ(gui->GetForegroundLayer(), nullptr);
    EXPECT_EQ(gui->GetCursor(), nullptr);
    EXPECT_EQ(gui->GetFadeOverlay(), nullptr);
    EXPECT_TRUE(gui->GetWindows().empty());
}

TEST_F(GuiManager, BringingToFrontNeverPassesNinetyNine) {
    guiWindow* a = AddWindow("a");
    guiWindow* b = AddWindow("b");
    // Alternating 150 times keeps each render order at most 99. The last call, with i = 149, puts
    // a at 99 and b just under it at 98.
    for (int i = 0; i < 150; ++i) {
        gui->BringToFront(i % 2 ? a : b);
        EXPECT_LE(a->GetGuiLayer()->GetRenderOrder(), 99);
        EXPECT_LE(b->GetGuiLayer()->GetRenderOrder(), 99);
    }
    EXPECT_EQ(b->GetGuiLayer()->GetRenderOrder(), 98);
    EXPECT_EQ(a->GetGuiLayer()->GetRenderOrder(), 99);
}

TEST_F(GuiManager, TheCursorMovesByWholePixelsAndStaysOnScreen) {
    gui->Init();
    AddWindow("w");
    Frame();
    // Positions are whole pixels, so moving 3.7 and -2.2 from (100, 100) gives (103, 98) with the
    // fractions dropped.
    gui->SetCursorPosition(100, 100);
    MoveMouse(3.7f, -2.2f);
    Frame(0.01f);
    EXPECT_EQ(gui->GetMousePosition(), guiPoint(103, 98));
    // X is clamped at 800, and further moves to the right keep it there.
    MoveMouse(1000, 0);
    Frame(0.01f);
    EXPECT_EQ(gui->GetMousePosition(), guiPoint(800, 98));
    MoveMouse(10, 0);
    Frame(0.01f);
    EXPECT_EQ(gui->GetMousePosition().x, 800);
}

TEST_F(GuiManager, ACursorWithAHotspotReportsItsImageCorner) {
    gui->Init();
    guiCursor cursor("ui/common/Cursor.tga", 8, 8);
    cursor.AddRef();
    cursor.SetPosition(guiVector(100, 100));
    // With an 8 by 8 hotspot, a cursor at (100, 100) draws its image from (92, 92).
    EXPECT_EQ(cursor.ToAbsolute(cursor.GetPosition()), guiPoint(92, 92));
    cursor.SetVisible(false);
    // Changing the image does not make a hidden cursor visible.
    cursor.SetImage("ui/other.tga");
    EXPECT_FALSE(cursor.IsVisible());
}

TEST_F(GuiManager, MovesCarryTheDeltaOfPositions) {
    gui->Init();
    struct Recorder : public ProbeWidget {
        using ProbeWidget::ProbeWidget;
        // The recorder stores the motion of each move as whole numbers.
        bool OnMouseMove(const gui::MouseData& data) override {
            moves.emplace_back(int(data.motion[0]), int(data.motion[1]));
            return true;
        }
        std::vector<std::pair<int, int>> moves;
    };
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
    Recorder* recorder = new Recorder(guiVector(0, 0), guiVector(800, 600));
    window->AddChild(recorder, nullptr);
    gui->AddWindow(window);
    Frame();
    gui->SetCursorPosition(10, 10);
    MoveMouse(1, 1);
    Frame(0.01f);
    MoveMouse(3.7f, -2.2f);
    Frame(0.01f);
    ASSERT_EQ(recorder->moves.size(), 2u);
    // The second move of 3.7 and -2.2 arrives as (3, -2).
    EXPECT_EQ(recorder->moves[1], std::make_pair(3, -2));
}

TEST_F(GuiManager, AModalWindowTakesAllInputAndKeepsTheFocusAndAnUnhandledPressClearsIt) {
    std::vector<std::string> log;
    gui->Init();
    guiWindow* below = AddWindow("below", &log);
    guiWindow* dialog = AddWindow("dialog", &log);
    // The dialog at x 400 covers 400 to 700, clear of the window below at 0 to 300.
    dialog->SetPosition(guiVector(400, 0));
    gui->BringToFront(below);
    Frame();
    int pumps = 0;
    guiWidget* focusAfterPressBeside = nullptr;
    // DoModal calls this pump on each pass of its loop until the dialog closes; here that takes
    // two passes.
    gui->SetModalCallback([&] {
        ++pumps;
        if (pumps == 1) {
            PressAt(10, 10);  // over "below": not offered, and the dialog keeps the keys
            focusAfterPressBeside = gui->GetFocus();
        } else if (pumps == 2) {
            PressAt(410, 10);  // the dialog's probe closes it with Yes
        }
        return true;
    });
    dialog->GetChild(0)->As<guiWidget>()->AddHandler(GUIMSG_LEFT_PRESSED, [&](guiMsgWidget) {
        gui->CloseWindow(dialog, GUI_RESULT_YES);
        return true;
    });
    // With handleDown off, the probe's press becomes a left-pressed message, and its handler
    // closes the dialog with Yes.
    static_cast<ProbeWidget*>(dialog->GetChild(0))->handleDown = false;
    // DoModal returns the result that was passed to CloseWindow.
    EXPECT_EQ(gui->DoModal(dialog, true), GUI_RESULT_YES);
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(focusAfterPressBeside, dialog);
    EXPECT_FALSE(gui->HasModalWindow());
    // No press reached the window below while the dialog was modal.
    for (const std::string& entry : log) EXPECT_NE(entry, "down below probe");

    // Nothing takes a press on empty screen: the focus goes.
    gui->ShowWindow(below);
    ASSERT_EQ(gui->GetFocus(), below);
    // (700, 500) lies below both windows' 300-pixel height, so no window takes the press.
    PressAt(700, 500);
    EXPECT_EQ(gui->GetFocus(), nullptr);
}

TEST_F(GuiManager, DoModalWithoutAPumpGivesNoStaleAnswer) {
    guiWindow* dialog = AddWindow("dialog");
    dialog->SetVisible(false);
    int calls = 0;
    gui->SetModalCallback([&] {
        ++calls;
        gui->CloseWindow(dialog, GUI_RESULT_CANCEL);
        return true;
    });
    // The pump closes the hidden dialog with Cancel on its first call, and DoModal returns that
    // result.
    EXPECT_EQ(gui->DoModal(dialog, true), GUI_RESULT_CANCEL);
    gui->SetModalCallback(nullptr);
    // Without a pump, DoModal returns 0 at once instead of the earlier Cancel and leaves the
    // dialog hidden.
    EXPECT_EQ(gui->DoModal(dialog, true), 0);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(calls, 1);
}

TEST_F(GuiManager, PressesWaitWhileTheOverlayFadesButTheCursorMoves) {
    std::vector<std::string> log;
    gui->Init();
    AddWindow("w", &log);
    Frame();
    // While the fade overlay is visible, presses are held back, but the cursor still moves to (10,
    // 10).
    gui->GetFadeOverlay()->SetVisible(true);
    PressAt(10, 10);
    EXPECT_EQ(gui->GetMousePosition(), guiPoint(10, 10));
    for (const std::string& entry : log) EXPECT_NE(entry, "down w probe");
}

TEST_F(GuiManager, RemovingTheFocusedWindowClearsTheFocusQuietly) {
    std::vector<std::string> log;
    struct Window : public guiWindow {
        Window(std::vector<std::string>* log) : guiWindow("w", guiVector(0, 0), guiVector(10, 10), 9), log(log) {}
        void OnFocusLost() override { log->push_back("lost"); }
        std::vector<std::string>* log;
    };
    Window* window = new Window(&log);
    gui->AddWindow(window);
    gui->SetFocus(window);
    // Removing the focused window clears the focus without calling its OnFocusLost. A second
    // removal finds nothing and returns false.
    EXPECT_TRUE(gui->RemoveWindow(window));
    EXPECT_EQ(gui->GetFocus(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(gui->RemoveWindow(window));
}

TEST_F(GuiManager, AHandlerRemovingItsOwnWindowDuringRoutingIsSafe) {
    gui->Init();
    guiWindow* window = AddWindow("w");
    Frame();
    static_cast<ProbeWidget*>(window->GetChild(0))->handleDown = false;
    // The handler removes the window that owns the probe while the press is still being routed,
    // and the window must end up gone.
    window->GetChild(0)->As<guiWidget>()->AddHandler(GUIMSG_LEFT_PRESSED, [&](guiMsgWidget) {
        gui->RemoveWindow(window);
        return true;
    });
    PressAt(10, 10);
    EXPECT_EQ(gui->FindWindow("w"), nullptr);
}

TEST_F(GuiManager, ATooltipShowsAfterTwoSecondsOfRestAboveTheCursor) {
    gui->Init();
    guiWindow* tip = new guiWindow("tooltip window", guiVector(0, 0), guiVector(60, 40), ALIGN_LEFT | ALIGN_TOP);
    tip->SetVisible(false);
    gui->AddWindow(tip);
    Frame();
    gui->SetCursorPosition(100, 10);
    // Re-armed every frame, as a mouse moving over a button does: never shown.
    for (int i = 0; i < 30; ++i) {
        gui->ArmTooltip("hint");
        Frame(0.1f);
    }
    EXPECT_FALSE(tip->IsVisible());
    gui->ArmTooltip("hint");
    for (int i = 0; i < 8; ++i) Frame(0.25f);  // exactly 2.0 s
    EXPECT_FALSE(tip->IsVisible());
    // The tooltip needs strictly more than two seconds of rest, so it shows on the ninth
    // quarter-second frame and the timer disarms.
    Frame(0.25f);
    EXPECT_TRUE(tip->IsVisible());
    // The tip's top edge is placed 39 pixels above the cursor, so y 10 gives -29, and the negative
    // y is kept.
    EXPECT_EQ(tip->GetPosition(), guiVector(100, -29));
    EXPECT_FALSE(gui->IsTooltipArmed());
    // Near the right edge it is pulled back onto the screen.
    tip->SetVisible(false);
    gui->SetCursorPosition(790, 300);
    EXPECT_TRUE(gui->ShowTooltip("hint"));
    // The 60-wide tip at x 790 is pulled back to 800 - 60 = 740, and y 300 gives 261.
    EXPECT_EQ(tip->GetPosition(), guiVector(740, 261));
}

TEST_F(GuiManager, AFadedSwitchSwapsTheWindowsAtFullBlack) {
    gui->Init();
    guiWindow* a = AddWindow("a");
    guiWindow* b = AddWindow("b");
    Frame();
    gui->ShowWindow(a);
    // A faded switch shows the overlay first, and a stays shown until the overlay reaches full
    // black.
    EXPECT_TRUE(gui->SwitchWindows(b, a, 1, true));
    EXPECT_TRUE(gui->GetFadeOverlay()->IsVisible());
    Frame(0.1f);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    // After 0.1 s the overlay's alpha is about 0.5, halfway to black.
    EXPECT_NEAR(gui->GetFadeOverlay()->GetColor().a, 0.5f, 0.01f);
    // By 0.21 s in all the overlay is black, so a is hidden and b is shown and focused.
    Frame(0.11f);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(gui->GetFocus(), b);
    // The overlay then fades back out and hides itself, leaving no effects running.
    Frame(0.1f);
    EXPECT_TRUE(gui->GetFadeOverlay()->IsVisible());
    Frame(0.11f);
    EXPECT_FALSE(gui->GetFadeOverlay()->IsVisible());
    EXPECT_EQ(gui->GetEffectCount(), 0u);
    // Without fade the swap is at once.
    gui->SwitchWindows(a, b, 1, false);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
}

TEST_F(GuiManager, AMoveEffectSlidesThenIsDropped) {
    PlainGlyph* target = new PlainGlyph();
    target->AddRef();
    auto* move = new guiMoveEffect(target);
    // The slide goes from x 0 to x 100, starting 0.5 s in and lasting 1 s; before it starts, the
    // target keeps its own x of -7.
    move->SetMove(0, 0, 100, 0, COORD_PIXELS, 0.5f, 1.0f);
    move->SetName("slide");
    gui->AddEffect(move);
    target->SetPosition(guiVector(-7, 0));
    std::vector<float> xs;
    for (int step = 1; step <= 7; ++step) {
        gui->UpdateEffects(0.25f);
        xs.push_back(target->GetPosition().x.value);
        EXPECT_EQ(gui->HasEffect("slide"), step < 7) << "step " << step;
    }
    // In 0.25 s steps, x stays untouched, then reads 0, 25, 50 and 75, then 100 at 1.5 s. The
    // effect survives that step and is dropped on the next.
    EXPECT_EQ(xs, (std::vector<float>{-7, 0, 25, 50, 75, 100, 100}));
    target->Release();
}

TEST_F(GuiManager, EffectsAreRemovedByExactName) {
    PlainGlyph target;
    for (const char* name : {"bar", "other", "bar", ""}) {
        auto* e = new guiMoveEffect(&target);
        // Each effect gets a long timer, so none ends before the removals.
        e->SetVisibleAt(true, 10.0f);
        e->SetName(name);
        gui->AddEffect(e);
    }
    // Removal matches the whole name, so both "bar" effects go; later "" removes only the effect
    // with the empty name.
    gui->RemoveEffects("bar");
    EXPECT_EQ(gui->GetEffectCount(), 2u);
    EXPECT_TRUE(gui->HasEffect("other"));
    EXPECT_TRUE(gui->HasEffect(""));
    gui->RemoveEffects("");
    EXPECT_EQ(gui->GetEffectCount(), 1u);
}

TEST_F(GuiManager, FadeAndWindowEffectsFinishOnTheirOwnTimes) {
    gui->Init();
    guiWindow* window = AddWindow("w");
    guiImage* image = gui->GetFadeOverlay();
    auto* fade = new guiFadeEffect(image);
    // The fade reaches full black at 0.2 s while its move would run for 5 s, and the window closes
    // at 0.2 s.
    fade->SetFade(zuColor(0, 0, 0, 0), zuColor(0, 0, 0, 1), 0.0f, 0.2f);
    fade->SetMove(0, 0, 10, 10, COORD_PIXELS, 0.0f, 5.0f);
    gui->AddEffect(fade);
    auto* close = new guiWindowEffect(window);
    close->SetCloseAt(2, 0.2f);
    gui->AddEffect(close);
    gui->UpdateEffects(0.15f);
    EXPECT_EQ(gui->GetEffectCount(), 2u);
    EXPECT_TRUE(window->IsVisible());
    // After 0.25 s in all, both effects are gone, the window is hidden and the overlay is fully
    // opaque.
    gui->UpdateEffects(0.1f);
    EXPECT_EQ(gui->GetEffectCount(), 0u);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
    // A window that goes takes its effects with it.
    auto* show = new guiWindowEffect(window);
    show->SetShowAt(5.0f);
    gui->AddEffect(show);
    // Removing the window also drops the effect that targets it.
    gui->RemoveWindow(window);
    EXPECT_EQ(gui->GetEffectCount(), 0u);
}

TEST(LinearRampTest, JumpsWhenItHasNoSpan) {
    // A ramp from time 1 to time 1 has no span, so it jumps: up to and at 1 it gives its start
    // value 2, and after 1 its end value 5. A real span interpolates, so 0 to 10 over times 0 to 2
    // gives 5 at time 1.
    const LinearRamp ramp(1.0f, 1.0f, 2.0f, 5.0f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(ramp.Evaluate(1.5f), 5.0f);
    EXPECT_FLOAT_EQ(LinearRamp(0, 2, 0, 10).Evaluate(1), 5.0f);
}

}  // namespace

namespace {

class GameForwarding : public GuiTest {};

// The game object turns its mouse and key events into GUI messages.
TEST_F(GameForwarding, MouseAndKeyEventsReachTheGui) {
    struct KeyWindow : public guiWindow {
        KeyWindow() : guiWindow("keys", guiVector(0, 0), guiVector(800, 600), 9) {}
        bool OnKey(const gui::KeyData& key) override {
            keys.push_back(key.key);
            virtualKeys.push_back(key.isVirtualKey);
            return true;
        }
        std::vector<int> keys, virtualKeys;
    };
    gui->Init();
    KeyWindow* window = new KeyWindow();
    gui->AddWindow(window);
    gui->SetFocus(window);
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    gui->SetCursorPosition(100, 100);
    // Event kind 0 is not handled. Kind 1 carries an x move of 7 and kind 2 a y move of -3, taking
    // the cursor from (100, 100) to (107, 97) after a frame.
    EXPECT_FALSE(game->MouseEvent(0, 0, 0, 0));
    EXPECT_TRUE(game->MouseEvent(1, 0, 7, 0));
    EXPECT_TRUE(game->MouseEvent(2, 0, -3, 0));
    Frame(0.01f);
    EXPECT_EQ(gui->GetMousePosition(), guiPoint(107, 97));
    // The second flag marks a virtual key, so 'a' arrives with 0 and VK_ESCAPE with 1, both at the
    // focused window.
    game->KeyEvent('a', false, false, false, false);
    game->KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(window->keys, (std::vector<int>{'a', VK_ESCAPE}));
    EXPECT_EQ(window->virtualKeys, (std::vector<int>{0, 1}));
}

}  // namespace

namespace {

class NestedModal : public GuiTest {};

// A dialog opened from inside another hands the input back when it closes,
// and the outer one still answers with its own button.
TEST_F(NestedModal, TheOuterDialogKeepsWaitingForItsOwnAnswer) {
    guiWindow* outer = new guiWindow("outer", guiVector(0, 0), guiVector(10, 10), 9);
    guiWindow* inner = new guiWindow("inner", guiVector(0, 0), guiVector(10, 10), 9);
    gui->AddWindow(outer);
    gui->AddWindow(inner);
    int pumps = 0, innerResult = -1;
    // Pump 1 runs the inner dialog's loop, whose own pump call, the second, closes the inner
    // dialog with No. Back in the outer loop, pump 3 finds the outer dialog modal again and closes
    // it with OK.
    gui->SetModalCallback([&] {
        ++pumps;
        if (pumps == 1) {
            innerResult = gui->DoModal(inner, true);
        } else if (pumps == 2) {
            gui->CloseWindow(inner, GUI_RESULT_NO);
        } else if (pumps == 3) {
            EXPECT_EQ(gui->GetModalWindow(), outer);
            gui->CloseWindow(outer, GUI_RESULT_OK);
        }
        return true;
    });
    EXPECT_EQ(gui->DoModal(outer, true), GUI_RESULT_OK);
    EXPECT_EQ(innerResult, GUI_RESULT_NO);
    EXPECT_EQ(pumps, 3);
}

}  // namespace
