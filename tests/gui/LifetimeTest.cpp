// Widgets and windows removed by their own handlers while input is routed:
// each case runs press, release, move, press through the GUI manager and
// must leave no pointer to what went (the sanitizer build checks the reads).
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Effects.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "tests/gui/GuiTestSupport.h"

#include <functional>

namespace {

// These members are made public because each case's lambdas reach the fixture through a plain
// reference.
class Lifetimes : public GuiTest {
public:
    // The cases below build through a reference to the fixture.
    using GuiTest::Frame;
    using GuiTest::gui;
    using GuiTest::MoveMouse;
    // The motion message carries a relative move, so the offset from the current mouse position is
    // sent.
    void At(int x, int y) {
        const guiPoint at = gui->GetMousePosition();
        MoveMouse(float(x - at.x), float(y - at.y));
        Frame(0.01f);
    }
    void Press(bool down) {
        Button(0, down);
        Frame(0.01f);
    }
    // The key travels as a virtual key code, the form the Tab case needs.
    void Key(int code) {
        guiMsgKey key;
        key.key = code;
        key.isVirtualKey = true;
        gui->OnKeyEvent(key);
        Frame(0.01f);
    }
    guiWindow* Host() {
        auto* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 300), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
    guiButton* MakeButton(guiWindow* window, float x, float y) {
        auto* button = new guiButton(guiVector(x, y), guiVector(60, 20));
        window->AddChild(button, nullptr);
        return button;
    }
};

// One scenario: how its windows are built, whether a Tab goes in between, and what must hold
// afterwards.
struct LifetimeCase {
    const char* name;
    // Builds the windows; returns the point the presses go to and whether a
    // Tab goes to the focus after the first press.
    std::function<guiPoint(Lifetimes&)> build;
    bool tab = false;
    // What must hold once the steps are done.
    std::function<void(Lifetimes&)> check;
};

// The counters are shared by all cases through captured references and are reset before each case.
TEST_F(Lifetimes, WhatAHandlerRemovesLeavesEveryChainAtOnce) {
    int selections = 0;
    int clicks = 0;
    guiWindow* removedWindow = nullptr;
    const LifetimeCase cases[] = {
        {"grid refilled on selection",
         [&](Lifetimes& t) {
             guiWindow* window = t.Host();
             auto* grid = new guiGrid(guiVector(0, 0), guiVector(200, 100));
             grid->SetLayout(3, 20, {200});
             // The refill creates new widgets each time, so every selection replaces the cells
             // while the grid is still dispatching.
             auto fill = [grid] {
                 for (int r = 0; r < 3; ++r) grid->SetCell(r, 0, new ProbeWidget(guiVector(0, 0), guiVector(200, 20)));
             };
             fill();
             grid->AddHandler(GRID_MSG_SELECTED, [&selections, grid, fill](guiMsgWidget) {
                 ++selections;
                 grid->Clear(false);
                 grid->SetLayout(3, 20, {200});
                 fill();
                 return true;
             });
             window->AddChild(grid, nullptr);
             return guiPoint(10, 5);
         },
         false,
         [&](Lifetimes&) { EXPECT_GE(selections, 2); }},
        {"button removing itself",
         [&](Lifetimes& t) {
             guiWindow* window = t.Host();
             guiButton* button = t.MakeButton(window, 20, 20);
             button->SetOnClick([&clicks, window, button](bool) {
                 ++clicks;
                 window->RemoveChild(button);
                 return true;
             });
             return guiPoint(30, 30);
         },
         false,
         [&](Lifetimes& t) {
             // The button is gone after the first click, so the second press reaches nothing and
             // the count stays at one.
             EXPECT_EQ(clicks, 1);
             guiWindow* window = t.gui->FindWindow("host");
             ASSERT_NE(window, nullptr);
             EXPECT_EQ(window->GetChildCount(), 0);
             EXPECT_TRUE(window->GetHoverChain().empty() || window->GetHoverChain().front() == window);
         }},
        {"text box removed on Tab",
         [&](Lifetimes& t) {
             guiWindow* window = t.Host();
             auto* box = new guiTextBox(guiVector(20, 20), guiVector(100, 20));
             window->AddChild(box, nullptr);
             box->AddHandler(GUIMSG_VALUE_CHANGED, [window, box](guiMsgWidget) {
                 window->RemoveChild(box);
                 return true;
             });
             return guiPoint(30, 25);
         },
         true,
         [&](Lifetimes& t) {
             guiWindow* window = t.gui->FindWindow("host");
             ASSERT_NE(window, nullptr);
             EXPECT_EQ(window->GetChildCount(), 0);
             EXPECT_EQ(window->GetFocusedChild(), nullptr);
         }},
        {"nested box then window removal",
         [&](Lifetimes& t) {
             guiWindow* window = t.Host();
             guiButton* button = t.MakeButton(window, 20, 20);
             removedWindow = window;
             // The box's loop routes a move of its own before it closes.
             t.gui->SetModalCallback([&t] {
                 t.MoveMouse(1, 0);
                 t.Frame(0.01f);
                 if (guiWindow* box = t.gui->FindWindow("message box")) t.gui->CloseWindow(box, GUI_RESULT_OK);
                 return true;
             });
             button->SetOnClick([&clicks, &t, window](bool) {
                 ++clicks;
                 t.gui->MessageBox("Sure?", "Game", GUI_RESULT_OK, 1);
                 t.gui->RemoveWindow(window);
                 return true;
             });
             return guiPoint(30, 30);
         },
         false,
         [&](Lifetimes& t) {
             EXPECT_EQ(clicks, 1);
             // The pointer is used only as a value to compare. The window it names has already
             // been removed.
             EXPECT_FALSE(t.gui->IsRegistered(removedWindow));
             EXPECT_EQ(t.gui->FindWindow("host"), nullptr);
         }},
        {"fade on a removed image",
         [&](Lifetimes& t) {
             guiWindow* window = t.Host();
             auto* image = new guiImage(guiVector(200, 200), guiVector(50, 50));
             window->AddChild(image, nullptr);
             auto* fade = new guiFadeEffect(image);
             // The fade runs for 10 seconds and so is still active when the click removes the
             // image's window. The effect must go with it.
             fade->SetFade(zuColor(1, 1, 1, 1), zuColor(1, 1, 1, 0), 0.0f, 10.0f);
             t.gui->AddEffect(fade);
             guiButton* button = t.MakeButton(window, 20, 20);
             button->SetOnClick([&clicks, &t, window](bool) {
                 ++clicks;
                 t.gui->RemoveWindow(window);
                 return true;
             });
             return guiPoint(30, 30);
         },
         false,
         [&](Lifetimes& t) {
             EXPECT_EQ(clicks, 1);
             EXPECT_EQ(t.gui->GetEffectCount(), 0u);
         }},
    };
    for (const LifetimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tearing down and setting up again gives each case fresh graphics and GUI managers.
        TearDown();
        SetUp();
        selections = clicks = 0;
        const guiPoint at = c.build(*this);
        Frame();
        // The sequence is: move, press, an optional Tab, release, then a move by (2, 1) and a
        // second press and release, and finally a half-second frame.
        At(at.x, at.y);
        Press(true);
        if (c.tab) Key(GUIKEY_TAB);
        Press(false);
        At(at.x + 2, at.y + 1);
        Press(true);
        Press(false);
        Frame(0.5f);
        c.check(*this);
        // The modal callback is cleared after each case so that it cannot run for the next one.
        gui->SetModalCallback(nullptr);
    }
}

}  // namespace
