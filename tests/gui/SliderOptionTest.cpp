// Sliders show and report values along their track; option groups keep
// exactly one option ticked.
#include "tests/gui/GuiTestSupport.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/OptionGroup.h"
#include "gui/widgets/Slider.h"

#include <sstream>

namespace {

class Sliders : public GuiTest {
protected:
    // A horizontal slider at (100, 100), 200 x 20, track from x 10 to 190, thumb 10 x 20.
    guiSlider* AddSlider(bool withThumb = true, float trackEnd = 190) {
        // Each slider gets its own 800 x 600 window at the origin, so adding (100, 100) to a
        // slider coordinate gives the absolute point.
        guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        guiSlider* slider = nullptr;
        if (withThumb) {
            guiImageParams thumb;
            thumb.size = guiVector(10, 20);
            // The thumb comes from the image params; the size set afterwards is the slider's own.
            slider = new guiSlider(thumb, true);
            slider->SetPosition(guiVector(100, 100));
            slider->SetSize(guiVector(200, 20));
        } else {
            // This constructor builds a slider with no thumb, which the calm-track test uses.
            slider = new guiSlider(guiVector(100, 100), guiVector(200, 20));
        }
        // A trackEnd of 10 makes start and end the same point, giving a track of zero length.
        slider->SetEndPoints(guiVector(10, 10), guiVector(trackEnd, 10));
        window->AddChild(slider, nullptr);
        gui->AddWindow(window);
        Frame();
        return slider;
    }
    // Builds a mouse event at an absolute point. The tests use y 110, the middle of the slider's
    // 100..120 height.
    static gui::MouseData At(int x, int y) {
        gui::MouseData data;
        data.position = guiPoint(x, y);
        return data;
    }
};

TEST_F(Sliders, ValuesAreClampedAndPlaceTheThumbCentreOnTheTrack) {
    guiSlider* slider = AddSlider();
    struct Case {
        float value;
        float thumbX;
    };
    // The thumb's left edge is the track point minus half the 10-wide thumb. 1.5 clamps to 1 and
    // gives 190 - 5 = 185, -0.2 clamps to 0 and gives 10 - 5 = 5, and 0.5 gives the midpoint 100 -
    // 5 = 95.
    for (const Case& c : {Case{1.5f, 185}, Case{1.0f, 185}, Case{-0.2f, 5}, Case{0.5f, 95}}) {
        slider->SetValue(c.value, false);
        EXPECT_EQ(slider->GetThumb()->GetPosition().x.value, c.thumbX) << c.value;
    }
}

TEST_F(Sliders, APressOnTheTrackReportsTheClampedValue) {
    guiSlider* slider = AddSlider();
    std::vector<float> reported;
    slider->SetChangeCallback([&](float v) {
        reported.push_back(v);
        return true;
    });
    std::vector<int> messages;
    for (int type : {GUIMSG_PRESSED, GUIMSG_RELEASED})
        slider->AddHandler(type, [&](guiMsgWidget m) { return messages.push_back(m.type), true; });
    slider->SetValue(0.5f, false);
    Frame();
    // Order matters because each press moves the thumb away from the next press. At 0.5 the thumb
    // covers 195..205; 102 sends it to 105..115 and 290 to 285..295, so 200 lands on the track and
    // gives 0.5.
    for (int x : {102, 290, 200}) {
        slider->OnMouseDown(0, At(x, 110));
        slider->OnMouseUp(0, At(x, 110));
        Frame();
    }
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_FLOAT_EQ(reported[0], 0.0f);  // before the start
    EXPECT_FLOAT_EQ(reported[1], 1.0f);  // beyond the end
    EXPECT_FLOAT_EQ(reported[2], 0.5f);
    // Each click sends a press message and then a release message, three times over.
    EXPECT_EQ(messages, (std::vector<int>{6, 7, 6, 7, 6, 7}));
    // A press on the thumb starts a drag and reports nothing yet.
    reported.clear();
    // After the last click the thumb is centred at 200, so this press lands on it.
    slider->OnMouseDown(0, At(200, 110));
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_TRUE(reported.empty());
    slider->OnMouseLeave();
    EXPECT_FALSE(slider->IsDragging());
}

TEST_F(Sliders, ATrackWithoutLengthOrAThumbStaysCalm) {
    guiSlider* flat = AddSlider(true, 10);
    float reported = -1;
    flat->SetChangeCallback([&](float v) { return reported = v, true; });
    // On a zero-length track a press reports 0, and any value leaves the thumb at the start point
    // minus half its width.
    flat->OnMouseDown(0, At(250, 110));
    EXPECT_EQ(reported, 0.0f);
    flat->SetValue(0.7f, false);
    EXPECT_EQ(flat->GetThumb()->GetPosition().x.value, 5.0f);

    guiSlider* bare = AddSlider(false);
    int pressed = 0;
    bare->AddHandler(GUIMSG_PRESSED, [&](guiMsgWidget) { return ++pressed, true; });
    // With no thumb the change callback must never run, neither for the press nor for SetValue,
    // although the press message is still sent.
    bare->SetChangeCallback([&](float) { return ADD_FAILURE(), true; });
    bare->OnMouseDown(0, At(150, 110));
    bare->SetValue(0.5f, false);
    EXPECT_EQ(pressed, 1);
}

TEST_F(Sliders, LayoutFormsKeepTrackAndThumb) {
    guiImageParams thumb;
    thumb.size = guiVector(8, 8);
    guiSlider slider(thumb, false);
    slider.AddRef();
    // A vertical track at the horizontal middle, running from a tenth to nine tenths of the
    // height, given as fractions.
    slider.SetEndPoints(guiVector(0.5f, 0.1f, COORD_FRACTION), guiVector(0.5f, 0.9f, COORD_FRACTION));
    for (bool binary : {false, true}) {
        std::stringstream file;
        if (binary) WriteLayoutBinary(file, slider);
        else WriteLayoutText(file, slider);
        guiGlyph* read = LoadGlyphFromStream(file);
        ASSERT_NE(read, nullptr);
        read->AddRef();
        guiSlider* copy = read->As<guiSlider>();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsHorizontal());
        EXPECT_EQ(copy->GetThumb(), copy->GetChild(0));
        read->Release();
    }
}

// --- option groups ----------------------------------------------------------------

class Options : public GuiTest {};

TEST_F(Options, OneOptionStaysTickedAndTheGroupNamesTheChoice) {
    guiOptionGroup group(guiVector(0, 0), guiVector(100, 100));
    group.AddRef();
    std::vector<guiCheckBox*> boxes;
    // Three boxes in this order; the group starts with the first, low, selected.
    for (const char* name : {"low", "medium", "high"}) {
        guiCheckBox* box = new guiCheckBox(guiVector(0, 0), guiVector(10, 10));
        box->SetName(name);
        group.AddChild(box, nullptr);
        boxes.push_back(box);
    }
    std::vector<std::string> sent;
    group.AddHandler(GUIMSG_VALUE_CHANGED, [&](guiMsgWidget m) { return sent.push_back(m.name), true; });
    // Counts ticked boxes; every case expects exactly one.
    auto ticked = [&]() {
        int n = 0;
        for (guiCheckBox* box : boxes) n += box->IsChecked();
        return n;
    };
    EXPECT_EQ(group.GetSelection(), "low");
    struct Case {
        const char* what;
        int click;  // -1: Select by name
        const char* name;
        std::string selection;
        std::vector<std::string> sent;
    };
    // The cases run in order on the same group, so each starts from the selection the previous one
    // left: high, high, medium, medium, medium.
    const Case cases[] = {
        {"clicking another option moves the tick", 2, "", "high", {"high"}},
        {"clicking the selected option sends nothing", 2, "", "high", {}},
        {"selecting by name", -1, "medium", "medium", {"medium"}},
        {"selecting the current one sends nothing", -1, "medium", "medium", {}},
        {"an unknown name changes nothing", -1, "ultra", "medium", {}},
    };
    gui::MouseData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        // A press on a box with a default mouse event is enough to select it.
        if (c.click >= 0) boxes[size_t(c.click)]->OnMouseDown(0, data);
        else group.Select(c.name, true);
        EXPECT_EQ(group.GetSelection(), c.selection);
        EXPECT_EQ(ticked(), 1);
        EXPECT_EQ(sent, c.sent);
    }
    // Removing the ticked option leaves no selection.
    group.RemoveChild(boxes[1]);
    EXPECT_EQ(group.GetSelection(), "");
    EXPECT_EQ(group.GetOptions().size(), 2u);
}

TEST_F(Options, ALayoutNamingNoOptionKeepsTheFirst) {
    guiOptionGroup group(guiVector(0, 0), guiVector(100, 100));
    group.AddRef();
    for (const char* name : {"a", "b"}) {
        guiCheckBox* box = new guiCheckBox(guiVector(0, 0), guiVector(10, 10));
        box->SetName(name);
        group.AddChild(box, nullptr);
    }
    // Selects b so the written text holds "Selection b"; the 11 below is the length of that
    // phrase.
    group.Select("b", false);
    std::stringstream file;
    WriteLayoutText(file, group);
    std::string text = file.str();
    const std::string kept = text;
    text.replace(text.find("Selection b"), 11, "Selection z");
    const std::string layouts[2] = {kept, text};
    for (int i = 0; i < 2; ++i) {
        std::istringstream in(layouts[i]);
        guiGlyph* read = LoadGlyphFromStream(in);
        ASSERT_NE(read, nullptr);
        read->AddRef();
        guiOptionGroup* copy = read->As<guiOptionGroup>();
        ASSERT_NE(copy, nullptr);
        // The unchanged layout keeps b. The one naming z, which is not an option, falls back to
        // the first option, a.
        EXPECT_EQ(copy->GetSelection(), i == 0 ? "b" : "a");
        read->Release();
    }
    guiPlaceholder holder(guiVector(1, 2), guiVector(3, 4));
    holder.AddRef();
    // The placeholder's type name is also the name its creator is found under.
    EXPECT_EQ(holder.GetTypeName(), "[Placeholder]");
    EXPECT_NE(FindCreatorByName("[Placeholder]"), nullptr);
}

}  // namespace
