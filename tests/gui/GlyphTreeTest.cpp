// The glyph tree: sizes resolved against containers, child numbering,
// searches, visibility, the update traversal and removal of children.
#include "tests/gui/GuiTestSupport.h"

namespace {

class GlyphTree : public GuiTest {};

// A child sized as a fraction takes that share of its container: 0.5 × 300 = 150 wide and 1 × 100
// = 100 high in the 300 × 100 window, both before and after the first frame.
TEST_F(GlyphTree, SizesResolveAgainstTheContainerOrTheScreen) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(300, 100), ALIGN_LEFT | ALIGN_TOP);
    PlainGlyph* child = new PlainGlyph("child");
    child->SetSize(guiVector(0.5f, 1, COORD_FRACTION));
    // The container has not been updated: its own size still gives the extent.
    window->AddChild(child, nullptr);
    EXPECT_EQ(child->ToAbsolute(child->GetSize()), guiPoint(150, 100));
    PlainGlyph loose;
    // A glyph with no container resolves fractions against the screen, so 0.5 × 800 gives 400 and
    // 1 × 600 gives 600.
    EXPECT_EQ(loose.ToAbsolute(guiVector(0.5f, 1, COORD_FRACTION)), guiPoint(400, 600));
    gui->AddWindow(window);
    Frame();
    EXPECT_EQ(child->GetAbsoluteSize(), guiPoint(150, 100));
}

// Each child is given order 40 + i before it is added, so the two parents show whether adding
// renumbers them.
TEST_F(GlyphTree, ChildrenAreNumberedUnlessTheParentHasAnOrder) {
    PlainGlyph numbering, keeping;
    keeping.SetChildOrder(5);
    for (PlainGlyph* parent : {&numbering, &keeping}) {
        for (int i = 0; i < 3; ++i) {
            PlainGlyph* child = new PlainGlyph();
            child->SetChildOrder(40 + i);
            parent->AddChild(child, nullptr);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // The parent without an order renumbers its children 0, 1, 2 by position, while the parent
        // with order 5 leaves 40, 41, 42 as they were set.
        EXPECT_EQ(numbering.GetChild(i)->GetChildOrder(), i);
        EXPECT_EQ(keeping.GetChild(i)->GetChildOrder(), 40 + i);
    }
    // An index past the last child gives null rather than failing.
    EXPECT_EQ(numbering.GetChild(3), nullptr);
    // The test expects a child added directly under a root glyph to sit on layer 1.
    EXPECT_EQ(numbering.GetChild(0)->GetLayer(), 1);
}

TEST_F(GlyphTree, SearchesIgnoreCaseAndStartWithTheGlyph) {
    PlainGlyph root("Root");
    PlainGlyph* panel = new PlainGlyph("panel");
    PlainGlyph* ok = new PlainGlyph("ok button");
    ok->SetID(7);
    panel->AddChild(ok, nullptr);
    root.AddChild(panel, nullptr);
    EXPECT_EQ(root.FindChild("OK BUTTON"), ok);
    // The search checks the glyph itself before its children, so the root answers to its own name
    // in any case.
    EXPECT_EQ(root.FindChild("ROOT"), &root);
    EXPECT_EQ(root.FindChild("missing"), nullptr);
    // The ID search descends through the panel to reach the button two levels down.
    EXPECT_EQ(root.FindChildById(7), ok);
    EXPECT_EQ(root.FindChildById(8), nullptr);
}

TEST_F(GlyphTree, ShowingANestedGlyphShowsItsAncestors) {
    PlainGlyph root;
    PlainGlyph* middle = new PlainGlyph();
    PlainGlyph* leaf = new PlainGlyph();
    middle->AddChild(leaf, nullptr);
    root.AddChild(middle, nullptr);
    root.SetVisible(false);
    middle->SetVisible(false);
    leaf->SetVisible(false);
    // Showing the leaf also shows every hidden ancestor; hiding it again afterwards leaves them
    // shown.
    leaf->SetVisible(true);
    EXPECT_TRUE(middle->IsVisible());
    EXPECT_TRUE(root.IsVisible());
    leaf->SetVisible(false);
    EXPECT_TRUE(middle->IsVisible());
}

TEST_F(GlyphTree, AHiddenSubtreeIsNeitherUpdatedNorListed) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* shown = new ProbeWidget(guiVector(0, 0), guiVector(10, 10));
    ProbeWidget* hidden = new ProbeWidget(guiVector(50, 50), guiVector(10, 10));
    ProbeWidget* below = new ProbeWidget(guiVector(1, 1), guiVector(5, 5));
    hidden->AddChild(below, nullptr);
    window->AddChild(shown, nullptr);
    window->AddChild(hidden, nullptr);
    hidden->SetVisible(false);
    gui->AddWindow(window);
    Frame();
    const auto& list = window->GetDrawList();
    // The hidden probe and its child are left out of the window's draw list, so only the shown
    // probe is listed.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], shown);
    // Never updated: its absolute position was never resolved.
    EXPECT_EQ(below->GetOrigin(), guiPoint(0, 0));
    // Its hit rectangle stays empty as well, because the update that sets it never ran.
    EXPECT_EQ(below->GetHitRect(), Rect());
}

TEST_F(GlyphTree, OriginsAndClipsFollowTheTree) {
    guiWindow* window = new guiWindow("w", guiVector(100, 50), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* parent = new ProbeWidget(guiVector(10, 10), guiVector(50, 50));
    ProbeWidget* child = new ProbeWidget(guiVector(40, 0), guiVector(30, 30));
    ProbeWidget* self = new ProbeWidget(guiVector(40, 40), guiVector(30, 30));
    self->SetClipMode(CLIP_TO_SELF);
    parent->AddChild(child, nullptr);
    parent->AddChild(self, nullptr);
    window->AddChild(parent, nullptr);
    gui->AddWindow(window);
    Frame();
    // The origin is the parent's absolute corner: window (100, 50) plus parent offset (10, 10)
    // gives (110, 60). The child's own offset of 40 then puts its left edge at 150.
    EXPECT_EQ(child->GetOrigin(), guiPoint(110, 60));
    // Clipped to its parent's rectangle; a "to self" glyph clips to itself only.
    EXPECT_EQ(child->GetHitRect(), Rect(150, 60, 160, 90));
    // This glyph spans (150, 100) to (180, 130), past the parent's bottom-right corner at (160,
    // 110), and is not cut.
    EXPECT_EQ(self->GetHitRect(), Rect(150, 100, 180, 130));
}

TEST_F(GlyphTree, RemovingTheLastReferenceDestroysAndForgets) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    ProbeWidget* child = new ProbeWidget(guiVector(0, 0), guiVector(10, 10));
    window->AddChild(child, nullptr);
    gui->AddWindow(window);
    Frame();
    window->SetFocusedChild(child);
    ASSERT_EQ(window->GetDrawList().size(), 1u);
    PlainGlyph stranger;
    // A glyph that is not a child gives -1. The real child gives 0 and is destroyed, which also
    // drops it from the draw list and clears the focus.
    EXPECT_EQ(window->RemoveChild(&stranger), -1);
    EXPECT_EQ(window->RemoveChild(child), 0);
    EXPECT_TRUE(window->GetDrawList().empty());
    EXPECT_TRUE(window->GetFocusChain().size() <= 1u);
    EXPECT_EQ(window->GetFocusedChild(), nullptr);
    // A child still held elsewhere survives and loses its parent.
    PlainGlyph* kept = new PlainGlyph();
    kept->AddRef();
    window->AddChild(kept, nullptr);
    // With the extra reference from AddRef the child outlives its removal and the call gives 1.
    EXPECT_EQ(window->RemoveChild(kept), 1);
    EXPECT_EQ(kept->GetParent(), nullptr);
    // This balances the AddRef above and is the last reference, since the window no longer holds
    // the glyph.
    kept->Release();
}

TEST_F(GlyphTree, RemovingManyChildrenAtOnceLeavesTheRestListedInOrder) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    std::vector<ProbeWidget*> children;
    for (int i = 0; i < 6; ++i) {
        children.push_back(new ProbeWidget(guiVector(float(i * 10), 0), guiVector(10, 10)));
        window->AddChild(children.back(), nullptr);
    }
    gui->AddWindow(window);
    Frame();
    ASSERT_EQ(window->GetDrawList().size(), 6u);
    window->SetFocusedChild(children[4]);
    // One held elsewhere survives; a stranger in the batch is ignored.
    children[2]->AddRef();
    PlainGlyph stranger;
    // Three of the four entries are children, so 6 − 3 leaves 3. Focus was on children[4], which
    // is removed, so it is cleared.
    window->RemoveChildren({children[0], children[2], &stranger, children[4]});
    EXPECT_EQ(window->GetChildCount(), 3);
    EXPECT_EQ(window->GetFocusedChild(), nullptr);
    EXPECT_EQ(children[2]->GetParent(), nullptr);
    const std::vector<guiGlyph*> expected = {children[1], children[3], children[5]};
    // The survivors keep their original relative order in the draw list.
    EXPECT_EQ(window->GetDrawList(), expected);
    // A single removal after the batch still finds its entry.
    EXPECT_EQ(window->RemoveChild(children[3]), 0);
    const std::vector<guiGlyph*> left = {children[1], children[5]};
    EXPECT_EQ(window->GetDrawList(), left);
    // children[2] is no longer in the window, so releasing it and running a frame leaves the draw
    // list untouched.
    children[2]->Release();
    Frame();
    EXPECT_EQ(window->GetDrawList(), left);
}

TEST_F(GlyphTree, AChildRemovingItsSiblingDuringTheUpdateIsSafe) {
    // The first child's update removes the second: the walk must not touch it.
    class Remover : public PlainGlyph {
    public:
        bool Update(guiUpdateContext&) override {
            // This removes the second child while the window is still walking its children. The
            // test passes if the frame finishes with one child left.
            if (GetParent() && GetParent()->GetChildCount() > 1) GetParent()->RemoveChild(GetParent()->GetChild(1));
            return true;
        }
    };
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 200), ALIGN_LEFT | ALIGN_TOP);
    window->AddChild(new Remover(), nullptr);
    window->AddChild(new ProbeWidget(guiVector(0, 0), guiVector(10, 10)), nullptr);
    gui->AddWindow(window);
    Frame();
    EXPECT_EQ(window->GetChildCount(), 1);
}

}  // namespace
