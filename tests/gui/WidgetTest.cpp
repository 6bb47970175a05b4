// Widgets: message handlers, focus messages and the forwarding of the mouse
// to the parent widget.
#include "tests/gui/GuiTestSupport.h"

namespace {

class Widgets : public GuiTest {};

// With no handlers, SendMessage answers true. After w gains a handler that returns false, sending
// type 3 answers false, and so does sending type 1, for which w has no handler.
TEST_F(Widgets, SendMessageAnswersByItsHandlers) {
    guiWidget w("w");
    EXPECT_TRUE(w.SendMessage(guiMsgWidget(3, &w, "", zu::any())));
    std::vector<int> calls;
    w.AddHandler(3, [&](guiMsgWidget) {
        calls.push_back(3);
        return false;
    });
    EXPECT_FALSE(w.SendMessage(guiMsgWidget(3, &w, "", zu::any())));
    EXPECT_FALSE(w.SendMessage(guiMsgWidget(1, &w, "", zu::any())));
    guiWidget two("two");
    two.AddHandler(1, [&](guiMsgWidget) {
        calls.push_back(10);
        return false;
    });
    // Both type 1 handlers run, in the order they were added, and the answer is true. The calls
    // log shows the type 3 handler ran only for the one send after it was added.
    two.AddHandler(1, [&](guiMsgWidget) {
        calls.push_back(11);
        return true;
    });
    EXPECT_TRUE(two.SendMessage(guiMsgWidget(1, &two, "", zu::any())));
    EXPECT_EQ(calls, (std::vector<int>{3, 10, 11}));
}

TEST_F(Widgets, FocusChangesSendTypeTen) {
    guiWidget w("w");
    std::vector<std::pair<std::string, bool>> seen;
    // Gaining focus sends the name "1" with the value true, and losing it sends "0" with false.
    // The sender is always the widget itself.
    w.AddHandler(GUIMSG_FOCUS_CHANGED, [&](guiMsgWidget m) {
        seen.emplace_back(m.name, zu::any_cast<bool>(m.value));
        EXPECT_EQ(m.sender, &w);
        return true;
    });
    w.OnFocusGained();
    EXPECT_TRUE(w.HasFocus());
    w.OnFocusLost();
    EXPECT_FALSE(w.HasFocus());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"1", true}, {"0", false}}));
}

TEST_F(Widgets, PressesGoToTheParentWidgetButNeverTheWindow) {
    std::vector<std::string> log;
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* parent = new ProbeWidget("parent", &log);
    parent->SetSize(guiVector(100, 100));
    ProbeWidget* child = new ProbeWidget("child", &log);
    child->SetSize(guiVector(20, 20));
    parent->AddChild(child, nullptr);
    window->AddChild(parent, nullptr);
    gui->AddWindow(window);
    Frame();
    std::vector<int> sent;
    child->AddHandler(GUIMSG_LEFT_PRESSED, [&](guiMsgWidget m) {
        sent.push_back(m.type);
        return true;
    });
    // The press at (5, 5) lies inside the 20 x 20 child. Its handler sees GUIMSG_LEFT_PRESSED, and
    // the probes log the child and then the parent.
    gui::MouseData data;
    data.position = guiPoint(5, 5);
    EXPECT_TRUE(child->OnMouseDown(0, data));
    EXPECT_EQ(sent, std::vector<int>{GUIMSG_LEFT_PRESSED});
    EXPECT_EQ(log, (std::vector<std::string>{"down child", "down parent"}));
    log.clear();
    // After SetPassMouse(false), the press stops at the child and the parent logs nothing.
    child->SetPassMouse(false);
    EXPECT_TRUE(child->OnMouseDown(0, data));
    EXPECT_EQ(log, std::vector<std::string>{"down child"});
}

TEST_F(Widgets, AWidgetWithoutClippingHitsInItsAncestorsClip) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* parent = new ProbeWidget(guiVector(0, 0), guiVector(100, 100));
    ProbeWidget* child = new ProbeWidget(guiVector(0, 0), guiVector(10, 10));
    // With CLIP_NONE, the 10 x 10 child hits at (90, 90), outside its own rectangle but inside the
    // parent's 100 x 100.
    child->SetClipMode(CLIP_NONE);
    parent->AddChild(child, nullptr);
    window->AddChild(parent, nullptr);
    gui->AddWindow(window);
    Frame();
    EXPECT_TRUE(child->HitTest(guiPoint(90, 90), nullptr));
    // Once hidden, the child misses even at (5, 5), inside its own rectangle.
    child->SetVisible(false);
    EXPECT_FALSE(child->HitTest(guiPoint(5, 5), nullptr));
}

}  // namespace
