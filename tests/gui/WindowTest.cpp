// Windows: alignment, dragging, draw order and the focus and hover chains.
#include "tests/gui/GuiTestSupport.h"

namespace {

class Windows : public GuiTest {};

TEST_F(Windows, AlignmentPlacesTheTopLeft) {
    struct Row {
        int32_t flags;
        guiVector expected;
    };
    // The window asks for (400, 300) with size 200 x 100. Centred flags give (400 - 100, 300 - 50)
    // = (300, 250). Right and bottom give (400 - 200, 300 - 100) = (200, 200). Left and top keep
    // (400, 300).
    const Row rows[] = {
        {ALIGN_HCENTER | ALIGN_VCENTER, guiVector(300, 250)},
        {ALIGN_RIGHT | ALIGN_BOTTOM, guiVector(200, 200)},
        {ALIGN_LEFT | ALIGN_TOP, guiVector(400, 300)},
    };
    for (const Row& row : rows) {
        guiWindow window("w", guiVector(400, 300), guiVector(200, 100), row.flags);
        window.AddRef();
        EXPECT_EQ(window.GetPosition(), row.expected) << "flags " << row.flags;
        EXPECT_EQ(window.GetRequestedPosition(), guiVector(400, 300));
    }
}

TEST_F(Windows, DraggingMovesByTheMotionUnlessAChildHasFocus) {
    guiWindow* window = new guiWindow("w", guiVector(100, 100), guiVector(200, 100), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* child = new ProbeWidget(guiVector(150, 50), guiVector(20, 20));
    window->AddChild(child, nullptr);
    window->SetDraggable(true);
    gui->AddWindow(window);
    Frame();
    gui::MouseData data;
    // The press at (115, 107) misses the child. Motion (5, -3) with button 0 down moves the window
    // from (100, 100) to (105, 97).
    data.position = guiPoint(115, 107);
    data.SetMotion(5, -3, 0);
    data.SetButton(0, true);
    EXPECT_TRUE(window->OnMouseMove(data));
    EXPECT_EQ(window->GetPosition(), guiVector(105, 97));
    // Once the child has focus, the same drag leaves the window where it was.
    window->SetFocusedChild(child);
    window->OnMouseMove(data);
    EXPECT_EQ(window->GetPosition(), guiVector(105, 97));
}

TEST_F(Windows, HigherLayersAreDrawnLaterAndOfferedTheMouseFirst) {
    std::vector<std::string> log;
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* lower = new ProbeWidget("lower", &log);
    lower->SetSize(guiVector(50, 50));
    ProbeWidget* upper = new ProbeWidget("upper", &log);
    upper->SetSize(guiVector(50, 50));
    // upper is a child of lower, and both are 50 x 50 at the origin, so the press at (10, 10) lies
    // over both.
    lower->AddChild(upper, nullptr);  // one layer up
    window->AddChild(lower, nullptr);
    gui->AddWindow(window);
    Frame();
    // upper handles the press, so lower never logs a down and upper takes the focus.
    upper->handleDown = true;
    gui::MouseData data;
    data.position = guiPoint(10, 10);
    window->OnMouseDown(0, data);
    std::vector<std::string> downs;
    for (const std::string& entry : log)
        if (entry.rfind("down", 0) == 0) downs.push_back(entry);
    EXPECT_EQ(downs, (std::vector<std::string>{"down upper"}));
    EXPECT_EQ(window->GetFocusedChild(), upper);
}

TEST_F(Windows, FocusMovesToASiblingGainedBeforeLost) {
    std::vector<std::string> log;
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* group = new ProbeWidget("group", &log);
    ProbeWidget* a = new ProbeWidget("a", &log);
    ProbeWidget* b = new ProbeWidget("b", &log);
    group->AddChild(a, nullptr);
    group->AddChild(b, nullptr);
    window->AddChild(group, nullptr);
    gui->AddWindow(window);
    window->SetFocusedChild(a);
    log.clear();
    // Moving focus from a to b logs b's gain before a's loss. FocusNext then answers false and
    // leaves b focused.
    window->SetFocusedChild(b);
    EXPECT_EQ(log, (std::vector<std::string>{"gained b", "lost a"}));
    EXPECT_FALSE(window->FocusNext());
    EXPECT_EQ(window->GetFocusedChild(), b);
}

TEST_F(Windows, APressOnEmptySpaceFocusesTheWindow) {
    std::vector<std::string> log;
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* child = new ProbeWidget("child", &log);
    child->SetSize(guiVector(20, 20));
    window->AddChild(child, nullptr);
    gui->AddWindow(window);
    Frame();
    window->SetFocusedChild(child);
    log.clear();
    gui::MouseData data;
    // (150, 150) lies outside the 20 x 20 child. The window takes GUI focus and clears its focused
    // child, which logs only its loss.
    data.position = guiPoint(150, 150);
    EXPECT_TRUE(window->OnMouseDown(0, data));
    EXPECT_EQ(gui->GetFocus(), window);
    EXPECT_EQ(window->GetFocusedChild(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"lost child"}));
}

TEST_F(Windows, AlphaHitTestingHitsOnlyThroughChildren) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    window->AddChild(new ProbeWidget(guiVector(0, 0), guiVector(20, 20)), nullptr);
    gui->AddWindow(window);
    Frame();
    // Without alpha hit testing, the window's own area at (100, 100) hits. With it, only the 20 x
    // 20 child's area, such as (5, 5), does.
    EXPECT_TRUE(window->HitTest(guiPoint(100, 100), nullptr));
    window->SetAlphaHitTesting(true);
    EXPECT_FALSE(window->HitTest(guiPoint(100, 100), nullptr));
    EXPECT_TRUE(window->HitTest(guiPoint(5, 5), nullptr));
}

TEST_F(Windows, HoverChainEntersAndLeaves) {
    std::vector<std::string> log;
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* a = new ProbeWidget("a", &log);
    a->SetSize(guiVector(20, 20));
    window->AddChild(a, nullptr);
    gui->AddWindow(window);
    Frame();
    gui::MouseData data;
    // Moving into a at (5, 5) and then out to (100, 100) must log exactly one enter and then one
    // leave.
    data.position = guiPoint(5, 5);
    window->OnMouseMove(data);
    data.position = guiPoint(100, 100);
    window->OnMouseMove(data);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a"}));
}

}  // namespace
