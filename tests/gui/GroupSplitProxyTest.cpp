// Groups, split frames and proxies: alignment, the aspect rule, pane layout,
// slot content and embedded layouts.
#include "gui/Layout.h"
#include "gui/layout/Group.h"
#include "gui/layout/Proxy.h"
#include "gui/Properties.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

class GroupTest : public GuiTest {
protected:
    // Gives each test an 800 × 600 host window already added to the gui.
    guiWindow* Host() {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
};

TEST_F(GroupTest, AlignmentAnchorsTheGroupAtItsRequestedPoint) {
    struct Case {
        int32_t flags;
        float width;
        guiVector reported;
    } cases[] = {
        {2 | 16, 200, guiVector(300, 250)},
        {0, 200, guiVector(400, 300)},
        {4 | 32, 200, guiVector(200, 200)},
        {2, 201, guiVector(300, 300)},  // integer halves
    };
    for (const Case& c : cases) {
        guiGroup group(guiVector(400, 300), guiVector(c.width, 100));
        group.AddRef();
        group.Align(c.flags);
        EXPECT_EQ(group.GetPosition(), c.reported) << c.flags;
        EXPECT_EQ(group.GetRequestedPosition(), guiVector(400, 300));
        std::stringstream s;
        WriteLayoutText(s, group);
        // The written layout keeps the requested point, not the aligned one.
        EXPECT_NE(s.str().find("Position 400 0 300 0"), std::string::npos);
    }
}

TEST_F(GroupTest, TheAspectRuleUsesTheRatiosWholePartAndNeverDividesByZero) {
    guiGroup group(guiVector(0, 0), guiVector(50, 10));
    group.AddRef();
    group.SetAspect(guiGroup::ASPECT_HEIGHT_FROM_WIDTH, 2.7f);
    // Only the ratio's whole part is used: 2.7 gives 2, so the height is 50 × 2 = 100.
    EXPECT_EQ(group.GetSize(), guiVector(50, 100));
    group.SetAspect(guiGroup::ASPECT_WIDTH_FROM_HEIGHT, 4.0f);
    // The height of 100 divided by 4 gives a width of 25.
    EXPECT_EQ(group.GetSize(), guiVector(25, 100));
    // A whole part of 0 gives no usable rule: the size stays as asked.
    group.SetAspect(guiGroup::ASPECT_WIDTH_FROM_HEIGHT, 0.5f);
    group.SetSize(guiVector(30, 60));
    EXPECT_EQ(group.GetSize(), guiVector(30, 60));
    group.SetAspect(guiGroup::ASPECT_HEIGHT_FROM_WIDTH, -0.5f);
    EXPECT_EQ(group.GetSize(), guiVector(30, 60));
}

TEST_F(GroupTest, AGroupIsHitOnlyWhereAChildIs) {
    guiWindow* window = Host();
    guiGroup* group = new guiGroup(guiVector(0, 0), guiVector(300, 300));
    ProbeWidget* child = new ProbeWidget(guiVector(10, 10), guiVector(20, 20));
    group->AddChild(child, nullptr);
    window->AddChild(group, nullptr);
    Frame();
    guiGlyph* hit = nullptr;
    EXPECT_TRUE(group->HitTest(guiPoint(15, 15), &hit));
    EXPECT_EQ(hit, child);
    // (150, 150) lies inside the group's 300 × 300 but outside its only child, so nothing is hit.
    EXPECT_FALSE(group->HitTest(guiPoint(150, 150), &hit));
}

TEST_F(GroupTest, ASplitFrameGivesTheMasterItsSizeAndTheOtherPaneTheRest) {
    guiWindow* window = Host();
    guiSplitFrame* frame = new guiSplitFrame(guiVector(0, 0), guiVector(300, 100));
    frame->SetMasterSize(guiCoord(0.25f, COORD_FRACTION));
    window->AddChild(frame, nullptr);
    Frame();
    // A master of 0.25 of 300 is 75 wide, and the other pane starts at 75 and takes the remaining
    // 225.
    EXPECT_EQ(frame->GetSlot(0)->GetSize(), guiVector(75, 100));
    EXPECT_EQ(frame->GetSlot(1)->GetPosition(), guiVector(75, 0));
    EXPECT_EQ(frame->GetSlot(1)->GetSize(), guiVector(225, 100));
    frame->SetMaster(1);
    Frame();
    // With slot 1 as master at 75 wide, slot 0 takes the 225 and slot 1 moves to x 225.
    EXPECT_EQ(frame->GetSlot(0)->GetSize(), guiVector(225, 100));
    EXPECT_EQ(frame->GetSlot(1)->GetPosition(), guiVector(225, 0));
    EXPECT_EQ(frame->FindChild("Slot1"), frame->GetSlot(1));

    auto named = [](const char* name) {
        guiGroup* group = new guiGroup(guiVector(0, 0), guiVector(10, 10));
        group->SetName(name);
        return group;
    };
    guiGroup* first = named("first");
    first->AddRef();
    // Index 2 is past the two slots and is refused.
    EXPECT_FALSE(frame->SetSlotContent(2, first));
    EXPECT_TRUE(frame->SetSlotContent(0, first));
    EXPECT_TRUE(frame->SetSlotContent(0, named("second")));
    // Setting slot content again replaces what was there, so only "second" remains. "first"
    // survives through its AddRef until the Release below.
    EXPECT_EQ(frame->GetSlot(0)->GetChildCount(), 1);
    EXPECT_EQ(frame->GetSlot(0)->GetChild(0)->GetName(), "second");
    EXPECT_EQ(frame->GetSlot(2), nullptr);
    first->Release();

    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        if (binary) WriteLayoutBinary(s, *frame);
        else WriteLayoutText(s, *frame);
        guiSplitFrame* read = guiCast<guiSplitFrame>(LoadGlyphFromStream(s));
        ASSERT_NE(read, nullptr) << binary;
        window->AddChild(read, nullptr);
        ASSERT_NE(read->GetSlot(0), nullptr);
        EXPECT_EQ(read->GetSlot(1)->GetName(), "Slot1");
        Frame();
        // A read frame added to the host and laid out keeps slot 1 as master, at x 225.
        EXPECT_EQ(read->GetSlot(1)->GetPosition(), guiVector(225, 0));
    }
}

std::string ProxyLayout(const std::string& version, const std::string& file) {
    std::string s = "T\n" + version + "\n[Proxy]\nFilename " + file + "\nName p\n";
    // Version 1.03 text carries no ID line, so the proxy is read in the older form.
    if (version != "1.03") s += "ID 1\n";
    return s + "Position 0 0 0 0\nSize 0 0 0 0\nVisible true\nChildOrder -1\nClipMode 0\nNumChildren 0\n";
}

TEST_F(GroupTest, AProxyEmbedsAnotherLayoutAndWritesOnlyItsName) {
    TempDir dir;
    guiGroup panel(guiVector(0, 0), guiVector(10, 10));
    panel.AddRef();
    panel.SetName("panel");
    std::ostringstream panelText;
    WriteLayoutText(panelText, panel);
    WriteFileText(dir.File("b.zub"), panelText.str());

    // The folder before ".." is dropped; the outer file's older version holds
    // for the proxy's own keys after the embedded file was read.
    std::istringstream in(ProxyLayout("1.03", dir.File("a/../b.zub")));
    guiProxy* proxy = guiCast<guiProxy>(LoadGlyphFromStream(in));
    ASSERT_NE(proxy, nullptr);
    proxy->AddRef();
    // The folder "a" and the ".." after it are dropped from the stored name.
    EXPECT_EQ(proxy->GetFilename(), dir.File("b.zub"));
    ASSERT_EQ(proxy->GetChildCount(), 1);
    EXPECT_EQ(proxy->GetChild(0)->GetName(), "panel");
    // The embedded panel is loaded as the proxy's child, but the proxy itself is not listed.
    EXPECT_FALSE(proxy->IsListed());

    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        if (binary) WriteLayoutBinary(s, *proxy);
        else WriteLayoutText(s, *proxy);
        if (!binary) {
            EXPECT_NE(s.str().find("Filename " + dir.File("b.zub") + "\n"), std::string::npos);
            // Only the file name is written, with no children. Reading the layout loads the file
            // again, which brings the child count back to one.
            EXPECT_NE(s.str().find("NumChildren 0"), std::string::npos);
        }
        guiProxy* read = guiCast<guiProxy>(LoadGlyphFromStream(s));
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        EXPECT_EQ(read->GetChildCount(), 1);
        read->Release();
    }

    // Set again: the old tree goes first. Through the property the name is taken as written.
    proxy->SetFilename(dir.File("b.zub"));
    // Setting the same file again leaves one child, not two.
    EXPECT_EQ(proxy->GetChildCount(), 1);
    guiPropertyTable table;
    table.AddProperty("Filename", dir.File("a/../b.zub"));
    proxy->SetProperties(table);
    EXPECT_EQ(proxy->GetFilename(), dir.File("a/../b.zub"));
    proxy->Release();
}

TEST_F(GroupTest, AProxyThatEmbedsItselfStops) {
    TempDir dir;
    WriteFileText(dir.File("self.zub"), ProxyLayout("1.11", dir.File("self.zub")));
    // The layout embeds its own file. Loading it must end and give a root that can be released.
    guiGlyph* root = LoadGlyphFromLayout(dir.File("self.zub"));
    ASSERT_NE(root, nullptr);
    root->AddRef();
    root->Release();
}

}  // namespace
