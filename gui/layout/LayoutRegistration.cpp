// The creators of the layout and list kinds, filed before the program's
// entry point so layouts can build them.
#include "gui/Layout.h"
#include "gui/layout/Decorators.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/Lines.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/Proxy.h"
#include "gui/layout/Rectangle.h"
#include "gui/layout/ScrollBar.h"
#include "gui/layout/Scrollable.h"
#include "gui/layout/TreeView.h"

namespace {

// Constructed once, when the global below is initialized, which registers every creator during
// static initialization.
struct LayoutWidgetRegistration {
    LayoutWidgetRegistration() {
        // Function statics live for the whole program, so the registry can keep their addresses.
        static guiCreatorOf<guiLines> linesCreator;
        static guiCreatorOf<guiRectangle> rectangleCreator;
        static guiCreatorOf<guiCaption> captionCreator;
        static guiCreatorOf<guiBorder> borderCreator;
        static guiCreatorOf<guiBackground> backgroundCreator;
        static guiCreatorOf<guiGroup> groupCreator;
        static guiCreatorOf<guiSplitFrame> splitFrameCreator;
        static guiCreatorOf<guiProxy> proxyCreator;
        static guiCreatorOf<guiGrid> gridCreator;
        static guiCreatorOf<guiListBox> listBoxCreator;
        static guiCreatorOf<guiTreeView> treeViewCreator;
        static guiCreatorOf<guiScrollBar> scrollBarCreator;
        static guiCreatorOf<guiScroller> scrollerCreator;
        // Each creator is registered in turn, in the order listed.
        for (guiGlyphCreator* creator : std::initializer_list<guiGlyphCreator*>{
                 &linesCreator, &rectangleCreator, &captionCreator, &borderCreator, &backgroundCreator, &groupCreator,
                 &splitFrameCreator, &proxyCreator, &gridCreator,
                 &listBoxCreator, &treeViewCreator, &scrollBarCreator, &scrollerCreator})
            RegisterGlyphCreator(creator);
        // The tree view params kind is filed with the grid's params creator declared in Grid.h.
        guiParamsRegistry::GetInstance().Register(PARAMS_TREEVIEW, guiTreeViewParamsCreator);
        guiParamsRegistry::GetInstance().Register(PARAMS_SCROLLBAR, guiScrollBarParamsCreator);
    }
} g_LayoutWidgetRegistration;

}  // namespace
