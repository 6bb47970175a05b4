// The toolkit's static registration: the creators of the layout kinds and the
// creation-parameter kinds, before the program's entry point.
#include "gui/CreateParams.h"
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Window.h"
#include "gui/text/Text.h"

// The static flag turns every call after the first into a no-op, so the static object below and
// any explicit caller can both run it; the creators are function-local statics, so their addresses
// stay valid until the program exits.
void RegisterGuiCreators() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    static guiCreatorOf<guiImage> imageCreator;
    static guiCreatorOf<guiWindow> windowCreator;
    static guiCreatorOf<guiCursor> cursorCreator;
    static guiCreatorOf<guiText> textCreator;
    for (guiGlyphCreator* creator : std::initializer_list<guiGlyphCreator*>{&imageCreator, &windowCreator,
                                                                           &cursorCreator, &textCreator})
        RegisterGlyphCreator(creator);
    guiParamsRegistry& params = guiParamsRegistry::GetInstance();
    params.Register(PARAMS_IMAGE, guiImageParamsCreator);
    params.Register(PARAMS_TEXT, guiTextParamsCreator);
    params.Register(PARAMS_TEXTBOX, guiTextBoxParamsCreator);
}

namespace {

// Constructed during static initialisation of this file, which runs the registration before main.
struct StaticRegistration {
    StaticRegistration() { RegisterGuiCreators(); }
} g_StaticRegistration;

}  // namespace
