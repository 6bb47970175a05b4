// The creators of the layout and list kinds, filed before the program's
// entry point so layouts can build them.
#include "gui/Layout.h"
#include "gui/layout/Lines.h"
#include "gui/layout/Rectangle.h"

namespace {

struct LayoutWidgetRegistration {
    LayoutWidgetRegistration() {
        static guiCreatorOf<guiLines> linesCreator;
        static guiCreatorOf<guiRectangle> rectangleCreator;
        for (guiGlyphCreator* creator : std::initializer_list<guiGlyphCreator*>{&linesCreator, &rectangleCreator})
            RegisterGlyphCreator(creator);
    }
} g_LayoutWidgetRegistration;

}  // namespace
