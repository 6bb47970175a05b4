// The message box answers with the pressed button and shows only the
// buttons asked for; the tooltip sizes itself to its text and goes away.
#include "tests/gui/GuiTestSupport.h"

#include "gui/Layout.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "tests/common/TestSupport.h"

#include <algorithm>
#include <string>

namespace {

class MessageBoxes : public GuiTest {};

// Presses and releases mouse button 0 with the same empty mouse data, which the tests treat as one
// full click.
void Click(guiButton* button) {
    gui::MouseData data;
    button->OnMouseDown(0, data);
    button->OnMouseUp(0, data);
}

TEST_F(MessageBoxes, FlagsShowTheirButtonsAndThePressAnswers) {
    // One row per call: the flags passed, which of the Ok, Cancel, Yes, No buttons must show, the
    // index of the one to press, and what MessageBox must return; the table pairs Ok with 1,
    // Cancel with 2, Yes with 4 and No with 8.
    struct Case {
        int flags;
        std::vector<bool> shown;  // Ok, Cancel, Yes, No
        int press;                // the button pressed, by index
        int result;
    };
    const Case cases[] = {
        {1, {true, false, false, false}, 0, 1},
        {12, {false, false, true, true}, 2, 4},
        {12, {false, false, true, true}, 3, 8},
        {3, {true, true, false, false}, 1, 2},
    };
    guiMessageBox* box = nullptr;
    const Case* current = nullptr;
    // MessageBox returns only after this callback clicks; it finds the box, checks the shown
    // buttons against the current case, runs a frame, clicks, and returns false while the box
    // cannot be found.
    gui->SetModalCallback([&]() {
        box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        if (!box) return false;
        guiButton* buttons[4] = {box->GetOkButton(), box->GetCancelButton(), box->GetYesButton(), box->GetNoButton()};
        std::vector<bool> shown;
        for (guiButton* b : buttons) shown.push_back(b->IsVisible());
        EXPECT_EQ(shown, current->shown);
        Frame();
        Click(buttons[current->press]);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        current = &c;
        // After the answer the box is hidden again, and its caption and text hold the last call's
        // arguments, the text wrapped in a text element.
        EXPECT_EQ(gui->MessageBox("Leave the site?", "Question", c.flags, 0), c.result);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->IsVisible());
        EXPECT_EQ(box->GetCaptionBar()->GetText(), "Question");
        EXPECT_EQ(box->GetTextBox()->GetMarkup(), "<text>Leave the site?</text>");
    }
    // Markup is shown as it is; the buttons keep their places.
    box->SetText("<text color 1 0 0 1>Red</text>");
    EXPECT_EQ(box->GetTextBox()->GetMarkup(), "<text color 1 0 0 1>Red</text>");
    // Setting new text does not move the buttons: No keeps the place it got from the last Yes and
    // No call.
    EXPECT_EQ(box->GetNoButton()->GetPosition(), guiVector(180, 110));
}

TEST_F(MessageBoxes, ALayoutWithoutSomePartsSkipsThem) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    // The tooltip's layout has none of the message box's parts.
    guiMessageBox* box = new guiMessageBox("ui/qor_tooltip.zub");
    gui->AddWindow(box);
    // The setters cope with the parts this layout lacks, and the getters for those parts return
    // null.
    box->SetCaption("c");
    box->SetText("t");
    box->SetButtons(15);
    EXPECT_EQ(box->GetOkButton(), nullptr);
    EXPECT_EQ(box->GetTextBox(), nullptr);
}

TEST_F(MessageBoxes, TheSampleMessageBoxBindsItsParts) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    // The sample layout comes up hidden and draggable, with its caption bar, text box and all four
    // buttons bound.
    gui->CreateMessageBox("UI/qor_messagebox.zub");
    auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(box->IsDraggable());
    EXPECT_NE(box->GetCaptionBar(), nullptr);
    EXPECT_NE(box->GetTextBox(), nullptr);
    for (guiButton* b : {box->GetOkButton(), box->GetCancelButton(), box->GetYesButton(), box->GetNoButton()})
        EXPECT_NE(b, nullptr);
}

TEST_F(MessageBoxes, TheShownButtonsAreCentredAndReturnAnswersOk) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    gui->CreateMessageBox("UI/qor_messagebox.zub");
    auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
    ASSERT_NE(box, nullptr);
    // The box's width in pixels, against which the row of visible buttons must be centred.
    const int width = box->ToAbsolute(box->GetSize()).x;
    // The middle of the row of shown buttons is the middle of the box.
    auto rowMiddle = [&]() {
        // left starts at the widest value and right at zero, so the first visible button sets
        // both; for example a lone 64-wide button at x 118 gives (118 + 182) / 2 = 150, the middle
        // of a 300-wide box.
        int left = width, right = 0;
        for (guiButton* b : {box->GetOkButton(), box->GetCancelButton(), box->GetYesButton(), box->GetNoButton()}) {
            if (!b->IsVisible()) continue;
            left = std::min(left, int(b->GetPosition().x.value));
            right = std::max(right, int(b->GetPosition().x.value) + b->ToAbsolute(b->GetSize()).x);
        }
        return (left + right) / 2;
    };
    // Ok alone comes again at the end, so the row must also recentre after buttons are taken away;
    // the tolerance of one pixel covers the integer halving.
    for (int flags : std::initializer_list<int>{GUI_RESULT_OK, GUI_RESULT_YES | GUI_RESULT_NO, GUI_RESULT_OK | GUI_RESULT_CANCEL, GUI_RESULT_OK}) {
        SCOPED_TRACE(flags);
        box->SetButtons(flags);
        EXPECT_NEAR(rowMiddle(), width / 2, 1);
    }
    // Yes stays left of No, Ok left of Cancel.
    box->SetButtons(GUI_RESULT_YES | GUI_RESULT_NO);
    EXPECT_LT(box->GetYesButton()->GetPosition().x.value, box->GetNoButton()->GetPosition().x.value);

    gui::KeyData enter;
    enter.key = 0x0D;
    enter.isVirtualKey = 1;
    struct Case {
        int flags;
        int result;  // 0: Return leaves the box up
    };
    // Return answers Ok whenever Ok is shown, and does nothing when only Yes and No are, where the
    // callback's click on No ends the call.
    for (const Case& c : {Case{GUI_RESULT_OK, GUI_RESULT_OK}, Case{GUI_RESULT_OK | GUI_RESULT_CANCEL, GUI_RESULT_OK},
                          Case{GUI_RESULT_YES | GUI_RESULT_NO, 0}}) {
        SCOPED_TRACE(c.flags);
        int answered = -1;
        // answered makes the callback act only once; it returns true while the box is up and false
        // once it is hidden.
        gui->SetModalCallback([&]() {
            if (!box->IsVisible()) return false;
            if (answered < 0) {
                answered = 0;
                box->OnKey(enter);
                // Return did not answer: No does.
                if (box->IsVisible()) Click(box->GetNoButton());
            }
            return true;
        });
        const int result = gui->MessageBox("Saved.", "Game", c.flags, 0);
        // A case result of 0 stands for the No that the fallback click gives.
        EXPECT_EQ(result, c.result ? c.result : GUI_RESULT_NO);
    }
    // Clearing the callback keeps it, and its references to this test's locals, out of any later
    // modal call.
    gui->SetModalCallback(nullptr);
}

TEST_F(MessageBoxes, ALongTextMakesTheBoxTallerWithTheButtonsUnderIt) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    graphics->LoadFont("ui/fonts/bar16m.zuff", "bar16m", 0);
    gui->Init();
    gui->CreateMessageBox("UI/qor_messagebox.zub");
    auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
    ASSERT_NE(box, nullptr);
    // The layout size before any text, which the short text at the end must give back exactly.
    const guiPoint size = box->ToAbsolute(box->GetSize());
    box->SetButtons(GUI_RESULT_OK);
    const float okY = box->GetOkButton()->GetPosition().y.value;
    std::string text = "<text font bar16m color 1 1 1 1>";
    // Twelve copies of the sentence wrap to enough lines in bar16m to need more than 60 extra
    // pixels.
    for (int i = 0; i < 12; ++i) text += "The site ran out of materials once too often. ";
    box->SetText(text + "</text>");
    const int grown = box->ToAbsolute(box->GetSize()).y - size.y;
    EXPECT_GT(grown, 60);
    // Ok moves down by exactly the growth, staying the same distance under the text, and the text
    // box grows to hold all its content.
    EXPECT_FLOAT_EQ(box->GetOkButton()->GetPosition().y.value, okY + float(grown));
    guiDisplayBox* display = box->GetTextBox();
    EXPECT_LE(display->GetCompositor()->GetContentHeight(), display->ToAbsolute(display->GetSize()).y);
    // A short text gives the box its layout size back.
    box->SetText("<text font bar16m color 1 1 1 1>Saved.</text>");
    EXPECT_EQ(box->ToAbsolute(box->GetSize()), size);
    EXPECT_FLOAT_EQ(box->GetOkButton()->GetPosition().y.value, okY);
}

TEST_F(MessageBoxes, TheTooltipFitsItsTextAndClosesOnTheSixthMove) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    graphics->LoadFont("ui/fonts/sans12.zuff", "sans12", 0);
    gui->Init();
    gui->CreateTooltipWindow("UI/qor_tooltip.zub");
    auto* tooltip = dynamic_cast<guiTooltipWindow*>(gui->FindWindow("tooltip window"));
    ASSERT_NE(tooltip, nullptr);
    // ShowTooltip needs the tooltip's text part, so the test stops here without it.
    ASSERT_NE(tooltip->GetTooltipText(), nullptr);
    Frame();
    ASSERT_TRUE(gui->ShowTooltip("Hire"));
    EXPECT_TRUE(tooltip->IsVisible());
    const Rect r = tooltip->GetTooltipText()->GetTextGlyph()->GetLocalRect();
    // The tooltip is its text's rectangle plus 6 pixels in each direction.
    EXPECT_EQ(tooltip->GetSize(), guiVector(float(r.GetWidth() + 6), float(r.GetHeight() + 6)));
    // Each 2-pixel move counts: after five the tooltip is still up, the sixth hides it and resets
    // the move count to zero.
    for (int move = 1; move <= 5; ++move) {
        MoveMouse(2, 0);
        Frame(0.01f);
        EXPECT_TRUE(tooltip->IsVisible()) << move;
    }
    MoveMouse(2, 0);
    Frame(0.01f);
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(tooltip->GetMoveCount(), 0);

    // A text wider than the layout keeps the layout's width and grows in lines.
    ASSERT_TRUE(gui->ShowTooltip(std::string(20, 'w') + " " + std::string(20, 'w') + " " + std::string(20, 'w')));
    // Three 20-letter words are too wide, so the width stops at the layout's maximum and the text
    // wraps into more height.
    EXPECT_EQ(tooltip->ToAbsolute(tooltip->GetSize()).x, int(tooltip->GetMaxWidth()));
    EXPECT_GT(tooltip->ToAbsolute(tooltip->GetSize()).y, r.GetHeight() + 6);
    // A key closes it at once.
    gui::KeyData key;
    tooltip->OnKey(key);
    EXPECT_FALSE(tooltip->IsVisible());
}

TEST_F(MessageBoxes, APressThatClosesTheTooltipStillReachesTheButtonUnderIt) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    graphics->LoadFont("ui/fonts/sans12.zuff", "sans12", 0);
    gui->Init();
    gui->CreateTooltipWindow("UI/qor_tooltip.zub");
    auto* tooltip = dynamic_cast<guiTooltipWindow*>(gui->FindWindow("tooltip window"));
    ASSERT_NE(tooltip, nullptr);
    gui->SetShowTooltips(true);
    // A window covering the whole screen, given as fractions 1 by 1, holds a 64 by 24 button at
    // (100, 200) that has a tooltip.
    guiWindow* menu = new guiWindow("menu", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), 0);
    gui->AddWindow(menu);
    int clicks = 0;
    guiButton* button = new guiButton(guiVector(100, 200), guiVector(64, 24));
    button->SetTooltip("Start a new career");
    button->SetOnClick([&clicks](bool) {
        ++clicks;
        return true;
    });
    menu->AddChild(button, nullptr);
    gui->ShowWindow(menu);
    Frame();

    // Several clicks in a row, each after the tooltip came up on the button.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // The first round puts the pointer at (120, 210), inside the button; later rounds move it
        // one pixel, still on the button, and the 2.1 second frame gives the tooltip time to come
        // up.
        MoveMouse(round == 1 ? 120.0f : 1.0f, round == 1 ? 210.0f : 0.0f);
        Frame(0.01f);
        Frame(2.1f);
        ASSERT_TRUE(tooltip->IsVisible());
        // The press hides the tooltip, yet the release still completes a click on the button
        // beneath, one per round.
        Button(0, true);
        Frame(0.01f);
        EXPECT_FALSE(tooltip->IsVisible());
        Button(0, false);
        Frame(0.01f);
        EXPECT_EQ(clicks, round);
    }
    // A press beside every button only closes the tooltip.
    MoveMouse(300, 100);
    Frame(0.01f);
    ASSERT_TRUE(gui->ShowTooltip("Start a new career"));
    Button(0, true);
    Frame(0.01f);
    Button(0, false);
    Frame(0.01f);
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(clicks, 3);
}

}  // namespace
