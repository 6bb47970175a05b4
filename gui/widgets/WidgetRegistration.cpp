// The creators of the input widgets, kept apart from the core's registration.
#include "gui/Layout.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/OptionGroup.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/DropDown.h"
#include "gui/widgets/TextBox.h"

#include <initializer_list>

// Registers each input widget creator once: the static flag turns repeat calls into no-ops. The
// creators are function statics, so they stay valid after the call returns, for as long as the
// program runs.
void RegisterInputWidgetCreators() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    static guiCreatorOf<guiButton> buttonCreator;
    static guiCreatorOf<guiCheckBox> checkBoxCreator;
    static guiCreatorOf<guiTextBox> textBoxCreator;
    static guiCreatorOf<guiDisplayBox> displayBoxCreator;
    static guiCreatorOf<guiSlider> sliderCreator;
    static guiCreatorOf<guiOptionGroup> optionGroupCreator;
    static guiCreatorOf<guiPlaceholder> placeholderCreator;
    static guiCreatorOf<guiDropDown> dropDownCreator;
    for (guiGlyphCreator* creator :
         std::initializer_list<guiGlyphCreator*>{&buttonCreator, &checkBoxCreator, &textBoxCreator, &displayBoxCreator,
                                                 &sliderCreator, &optionGroupCreator, &placeholderCreator,
                                                 &dropDownCreator})
        RegisterGlyphCreator(creator);
}

namespace {

// This object is built during static initialisation, so the creators are registered at program
// start without any caller. The guard above keeps a later explicit call from registering them
// twice.
struct InputWidgetRegistration {
    InputWidgetRegistration() { RegisterInputWidgetCreators(); }
} g_InputWidgetRegistration;

}  // namespace
