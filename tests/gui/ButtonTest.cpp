// Buttons and check boxes: clicks need press and release over the button,
// auto-repeat while held, the click on press, state pictures and the layout
// forms.
#include "tests/gui/GuiTestSupport.h"

#include "framework/BinaryStream.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"

#include <sstream>

namespace {

// Points used below: (110, 110) and (120, 112) fall inside the button's 100..150 x 100..130 area,
// and anything at x 300 is outside it.
class Buttons : public GuiTest {
protected:
    // A window over the screen's top-left with a button at (100, 100) of 50 x 30.
    template <class T = guiButton>
    T* AddButton() {
        guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        T* button = new T(guiVector(100, 100), guiVector(50, 30));
        window->AddChild(button, nullptr);
        gui->AddWindow(window);
        Frame();
        return button;
    }
    // Sets the cursor, then nudges the mouse by 0.001 and runs a frame; after that the button's
    // hover state follows the new spot.
    void MoveTo(int x, int y, float seconds = 0.0f) {
        gui->SetCursorPosition(x, y);
        MoveMouse(0.001f, 0);
        Frame(seconds);
    }
    void Press(int button, bool down, float seconds = 0.0f) {
        Button(button, down);
        Frame(seconds);
    }
};

TEST_F(Buttons, AClickNeedsPressAndReleaseOverTheButton) {
    struct Case {
        const char* what;
        bool pressOver;
        bool releaseOver;
        int clicks;
        int stateAfter;
    };
    const Case cases[] = {
        {"press and release over it", true, true, 1, guiButton::Rollover},
        {"press over, drag off, release outside", true, false, 0, guiButton::Normal},
        {"press outside, release over it", false, true, 0, guiButton::Rollover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager for each case, so no press or hover carries over.
        gui = std::make_unique<GUIManager>();
        gui->Init();
        guiButton* button = AddButton();
        int clicks = 0;
        button->SetOnClick([&](bool) {
            ++clicks;
            return true;
        });
        // Press point: inside the button for the first two cases, outside for the third.
        MoveTo(c.pressOver ? 110 : 300, 110);
        Press(0, true);
        if (c.pressOver) {
            EXPECT_EQ(button->GetState(), guiButton::Clicked);
            EXPECT_EQ(clicks, 0);
        }
        // Release point: over the button for the first and third cases, at x 300 for the second.
        MoveTo(c.releaseOver ? 120 : 300, 112);
        Press(0, false);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(button->GetState(), c.stateAfter);
        // After any release the button is no longer pressed, whether or not it clicked.
        EXPECT_FALSE(button->IsPressed());
    }
}

TEST_F(Buttons, HoldingRepeatsAfterTheDelayThenClicksOnRelease) {
    struct Case {
        float rate;
        bool onPress;
        std::vector<int> expected;  // callbacks after press, after hold, after release
    };
    // With rate 0.1 and a 0.4 s delay, 0.65 s held gives two repeats, and the release adds the
    // click: 0, 2, 3.
    const Case cases[] = {
        {0.1f, false, {0, 2, 3}},
        {0.0f, false, {0, 0, 1}},  // no repeat however long
        {0.0f, true, {1, 1, 1}},   // "OnClick": once, on the press
    };
    for (const Case& c : cases) {
        gui = std::make_unique<GUIManager>();
        gui->Init();
        guiButton* button = AddButton();
        button->SetRepeatDelay(0.4f);
        button->SetRepeatRate(c.rate);
        button->SetClickOnPress(c.onPress);
        int calls = 0;
        button->SetOnClick([&](bool flag) {
            EXPECT_TRUE(flag);
            ++calls;
            // Returning false does not stop the repeats counted here.
            return false;
        });
        MoveTo(110, 110);
        Press(0, true);
        std::vector<int> seen{calls};
        for (int i = 0; i < 13; ++i) Frame(0.05f);  // 0.65 s held
        seen.push_back(calls);
        Press(0, false);
        seen.push_back(calls);
        EXPECT_EQ(seen, c.expected) << "rate " << c.rate << " on press " << c.onPress;
    }
}

TEST_F(Buttons, DisablingDuringAHoldStopsRepeatAndClick) {
    gui->Init();
    guiButton* button = AddButton();
    button->SetRepeatRate(0.1f);
    int calls = 0;
    button->SetOnClick([&](bool) { return ++calls, true; });
    MoveTo(110, 110);
    Press(0, true);
    // Disabled while held: no repeat over 1 s of frames and no click on release, and the state
    // stays Disabled.
    button->Enable(false);
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    Press(0, false);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(button->GetState(), guiButton::Disabled);
    // Enabling returns it to Normal, not to Clicked.
    button->Enable(true);
    EXPECT_EQ(button->GetState(), guiButton::Normal);
}

TEST_F(Buttons, StatesShowTheirImageAndFallBackWhenMissing) {
    // A stack button with four state pictures; at the start only Normal's picture is visible.
    guiButton button(guiVector(0, 0), guiVector(10, 10));
    button.AddRef();
    auto visible = [&]() {
        std::vector<int> shown;
        // Lists which of the four state pictures are visible; only the current state's picture
        // shows.
        for (int s = 0; s < 4; ++s)
            if (button.GetStateImage(s)->IsVisible()) shown.push_back(s);
        return shown;
    };
    EXPECT_EQ(visible(), std::vector<int>{guiButton::Normal});
    button.SetState(guiButton::Rollover);
    EXPECT_EQ(visible(), std::vector<int>{guiButton::Rollover});

    // One picture only: every state shows it, and disabling still disables.
    guiImageParams params;
    params.size = guiVector(40, 20);
    // Built from one picture's params, it takes that picture's size, and Clicked cannot be
    // entered.
    guiButton single("b", guiVector(0, 0), params);
    single.AddRef();
    EXPECT_EQ(single.GetSize(), guiVector(40, 20));
    single.SetState(guiButton::Clicked);
    EXPECT_EQ(single.GetState(), guiButton::Normal);
    single.Enable(false);
    EXPECT_EQ(single.GetState(), guiButton::Disabled);
    EXPECT_TRUE(single.GetStateImage(guiButton::Normal)->IsVisible());

    // Without any picture showing a state ends.
    guiButton bare;
    bare.AddRef();
    bare.SetState(guiButton::Rollover);
    EXPECT_EQ(bare.GetState(), guiButton::Normal);

    // Replacing a picture keeps the visibility of the one it replaces.
    button.SetStateImage(guiButton::Rollover, params);
    EXPECT_TRUE(button.GetStateImage(guiButton::Rollover)->IsVisible());
    EXPECT_EQ(button.GetChildCount(), 4);
    // State 7 is outside 0..3: nothing is added or replaced, and the count stays 4.
    button.SetStateImage(7, params);
    EXPECT_EQ(button.GetChildCount(), 4);
}

TEST_F(Buttons, EnterAndLeaveAreAnnounced) {
    gui->Init();
    guiButton* button = AddButton();
    // Each handler records the message type and checks that the button sent it.
    std::vector<int> seen;
    for (int type : {GUIMSG_MOUSE_ENTERED, GUIMSG_MOUSE_LEFT})
        button->AddHandler(type, [&](guiMsgWidget m) {
            seen.push_back(m.type);
            EXPECT_EQ(m.sender, button);
            return true;
        });
    MoveTo(110, 110);
    EXPECT_EQ(button->GetState(), guiButton::Rollover);
    MoveTo(300, 300);
    EXPECT_EQ(seen, (std::vector<int>{GUIMSG_MOUSE_ENTERED, GUIMSG_MOUSE_LEFT}));
}

TEST_F(Buttons, LayoutFormsKeepValuesAndStateImages) {
    // Repeat rate, delay and click-on-press are set away from their defaults, so the copy shows
    // whether each one survived the round trip.
    guiButton button(guiVector(5, 6), guiVector(50, 30));
    button.AddRef();
    button.SetRepeatRate(0.25f);
    button.SetRepeatDelay(0.5f);
    button.SetClickOnPress(true);
    // Drop the Disabled picture: its state is written as absent.
    button.RemoveChild(button.GetStateImage(guiButton::Disabled));
    // Both forms are written and read back through the same loader, which returns a glyph that
    // must cast to guiButton.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::stringstream file;
        if (binary) WriteLayoutBinary(file, button);
        else WriteLayoutText(file, button);
        // The stream is read from the start where it was written.
        guiGlyph* read = LoadGlyphFromStream(file);
        ASSERT_NE(read, nullptr);
        read->AddRef();
        guiButton* copy = read->As<guiButton>();
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->GetRepeatRate(), 0.25f);
        EXPECT_FLOAT_EQ(copy->GetRepeatDelay(), 0.5f);
        EXPECT_TRUE(copy->GetClickOnPress());
        // Three children in state order, because the Disabled picture was removed and is read back
        // as no picture.
        EXPECT_EQ(copy->GetChildCount(), 3);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(copy->GetStateImage(s), copy->GetChild(s));
        EXPECT_EQ(copy->GetStateImage(guiButton::Disabled), nullptr);
        EXPECT_TRUE(copy->GetStateImage(guiButton::Normal)->IsVisible());
        read->Release();
    }
}

TEST_F(Buttons, OldLayoutsLackTheNewerKeysAndBadIndicesBindNothing) {
    // OnClick appears from 1.03 and AlphaHitTesting from 1.1; each case writes only the keys its
    // version has and expects the rest to be false.
    struct Case {
        float version;
        const char* extra;
        bool onClick;
        bool alphaHit;
    };
    const Case cases[] = {
        {1.02f, "", false, false},
        {1.03f, "OnClick true\n", true, false},
        {1.1f, "OnClick true\nAlphaHitTesting true\n", true, true},
    };
    // The global layout version is changed for each case and restored after the loop.
    const float saved = *GetLayoutVersion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        *GetLayoutVersion() = c.version;
        // A picture child, named by state 0; state 1 names a child that is not
        // there and a state number outside the four is skipped.
        std::ostringstream child;
        guiImage image(guiVector(0, 0), guiVector(8, 8));
        image.AddRef();
        image.WriteText(child);
        // Older pictures lack the alpha hit flag, and before 1.04 texture corners and ID.
        std::string picture = child.str();
        std::vector<std::string> missing{"_AlphaHitTesting false\n"};
        if (c.version < LAYOUT_VERSION_ID) missing.insert(missing.end(), {"0 0 1 1\n", "ID -1\n"});
        for (const std::string& line : missing) picture.erase(picture.find(line), line.size());
        // ID is present only from LAYOUT_VERSION_ID on; NumChildren 1 followed by [Image] brings
        // in the single picture child.
        std::string text = std::string("RepeatRate 0.5\nRepeatDelay 0.3\n") + c.extra +
                           "StateImage 0 true 0\nStateImage 1 true 9\nStateImage 9 false\nStateImage 3 false\n"
                           "PassMouse true\nNotes \nName b\n" +
                           std::string(c.version >= LAYOUT_VERSION_ID ? "ID -1\n" : "") +
                           "Position 0 0 0 0\nSize 10 0 10 0\nVisible true\n"
                           "ChildOrder -1\nClipMode 1\nNumChildren 1\n[Image]\n" +
                           picture;
        std::istringstream in(text);
        guiButton button;
        button.AddRef();
        ASSERT_TRUE(button.ReadText(in)) << text;
        EXPECT_EQ(button.GetClickOnPress(), c.onClick);
        EXPECT_EQ(button.GetAlphaHitTesting(), c.alphaHit);
        EXPECT_FLOAT_EQ(button.GetRepeatRate(), 0.5f);
        // Child 0 is the one [Image] in the text.
        EXPECT_EQ(button.GetStateImage(guiButton::Normal), button.GetChild(0));
        EXPECT_EQ(button.GetStateImage(guiButton::Rollover), nullptr);
        // With no Rollover picture, that state cannot be entered and the button stays Normal.
        button.SetState(guiButton::Rollover);
        EXPECT_EQ(button.GetState(), guiButton::Normal);
    }
    *GetLayoutVersion() = saved;
}

// --- check boxes ----------------------------------------------------------------

TEST_F(Buttons, ACheckBoxTogglesAndAnnouncesBeforeItsCallback) {
    // Named so that the change message can be matched by name.
    gui->Init();
    guiCheckBox* box = AddButton<guiCheckBox>();
    box->SetName("sound");
    std::vector<std::string> order;
    box->AddHandler(GUIMSG_VALUE_CHANGED, [&](guiMsgWidget m) {
        order.push_back("message " + m.name);
        return true;
    });
    box->SetOnClick([&](bool ticked) {
        order.push_back(ticked ? "callback true" : "callback false");
        return true;
    });
    MoveTo(110, 110);
    EXPECT_EQ(box->GetState(), guiButton::Rollover);
    Press(0, true);
    Press(0, false);
    EXPECT_TRUE(box->IsChecked());
    // A ticked box shows Clicked and keeps that state when the mouse leaves, as checked below.
    EXPECT_EQ(box->GetState(), guiButton::Clicked);
    MoveTo(300, 300);
    EXPECT_EQ(box->GetState(), guiButton::Clicked);
    MoveTo(110, 110);
    Press(0, true);
    Press(0, false);
    EXPECT_FALSE(box->IsChecked());
    // For each toggle the message comes first, then the callback with the new tick.
    EXPECT_EQ(order, (std::vector<std::string>{"message sound", "callback true", "message sound", "callback false"}));
    // The same value again is no change, and a right press only cancels the tooltip.
    order.clear();
    // The box is already unticked: setting false again sends nothing, even with true as the second
    // argument.
    box->SetChecked(false, true);
    Press(2, true);
    Press(2, false);
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(Buttons, ACheckBoxKeepsItsTickThroughTheLayout) {
    guiCheckBox box(guiVector(0, 0), guiVector(20, 20));
    box.AddRef();
    // Ticked before writing, so the layout must carry the tick back.
    box.SetChecked(true, false);
    std::stringstream file;
    WriteLayoutText(file, box);
    guiGlyph* read = LoadGlyphFromStream(file);
    ASSERT_NE(read, nullptr);
    read->AddRef();
    guiCheckBox* copy = read->As<guiCheckBox>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsChecked());
    EXPECT_EQ(copy->GetState(), guiButton::Clicked);
    EXPECT_TRUE(copy->GetStateImage(guiButton::Clicked)->IsVisible());
    EXPECT_FALSE(copy->GetStateImage(guiButton::Normal)->IsVisible());
    read->Release();
}

}  // namespace
