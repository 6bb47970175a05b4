// The property table and the creation parameters' text and binary forms.
#include "framework/BinaryStream.h"
#include "gui/CreateParams.h"
#include "gui/Layout.h"
#include "gui/Properties.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

TEST(GuiProperties, TableKeepsOrderAndFindsExactNames) {
    // The table keeps every added entry, duplicates too, numbering them 1, 2, 3 in order; Find
    // returns the first entry with the exact name, so A gives the 1 and lowercase position gives
    // null.
    guiPropertyTable table;
    table.AddProperty("A", int32_t(1));
    table.AddProperty("A", int32_t(2));
    table.AddProperty("Position", guiVector(10, 0.5f, COORD_FRACTION));
    EXPECT_EQ(table.GetEntryCount(), 3);
    ASSERT_NE(table.Find("A"), nullptr);
    EXPECT_EQ(table.Find("A")->textForm, "1");
    EXPECT_EQ(table.Find("A")->sequence, 1);
    EXPECT_EQ(table.Find("Position")->sequence, 3);
    EXPECT_EQ(table.Find("Position")->textForm, "10 1 0.5 1");
    EXPECT_EQ(table.Find("position"), nullptr);

    table.AddProperty("Visible", true);
    // A bool is written as 1, and an ActiveList has an empty text form while its choices stay in
    // the stored value.
    EXPECT_EQ(table.Find("Visible")->textForm, "1");
    gui::ActiveList list(1);
    list.AddChoice(0, "None");
    table.AddProperty("ClipMode", list);
    EXPECT_EQ(table.Find("ClipMode")->textForm, "");
    EXPECT_EQ(zu::any_cast<gui::ActiveList>(table.Find("ClipMode")->value).choices.size(), 1u);

    // A table made with 0 accepts Add, which returns true, but keeps nothing.
    guiPropertyTable none(0);
    EXPECT_TRUE(none.Add("A", "1", zu::any()));
    EXPECT_EQ(none.Find("A"), nullptr);
    EXPECT_EQ(none.GetEntryCount(), 0);
}

TEST(GuiProperties, HashShiftsTheSignedCharacters) {
    // Each character is XORed into the hash and the result shifted left one bit: for A, (0 ^ 0x41)
    // << 1 = 0x82, and for AB that value XOR 0x42, shifted again.
    EXPECT_EQ(guiPropertyTable::Hash(""), 0u);
    EXPECT_EQ(guiPropertyTable::Hash("A"), 0x82u);
    EXPECT_EQ(guiPropertyTable::Hash("AB"), ((0x82u ^ 0x42u) << 1));
    // A byte above 127 counts as negative: every high bit is set before the shift.
    EXPECT_EQ(guiPropertyTable::Hash("\xff"), 0xFFFFFFFEu);
}

class GuiPropertiesOnGlyphs : public GuiTest {};

TEST_F(GuiPropertiesOnGlyphs, WindowListsItsOwnFirstAndAppliesText) {
    guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(200, 100), ALIGN_LEFT | ALIGN_TOP);
    guiPropertyTable table;
    // Draggable is entry 1 and Notes entry 4, and the Name entry holds the name given to the
    // constructor.
    window->GetProperties(table);
    EXPECT_EQ(table.Find("Draggable")->sequence, 1);
    EXPECT_EQ(table.Find("Notes")->sequence, 4);
    EXPECT_EQ(table.Find("Name")->textForm, "w");

    guiPropertyTable edits;
    // SetProperties takes each edit's value as a string and parses it for the named property.
    edits.Add("Position", "400 0 300 0", zu::any(std::string("400 0 300 0")));
    edits.Add("Alignment", "18", zu::any(std::string("18")));
    edits.Add("Visible", "0", zu::any(std::string("0")));
    window->SetProperties(edits);
    EXPECT_EQ(window->GetAlignment(), 18);
    EXPECT_EQ(window->GetPosition(), guiVector(300, 250));
    EXPECT_FALSE(window->IsVisible());
    guiPropertyTable wrongType;
    wrongType.Add("Visible", "1", zu::any(true));
    // A value held as another type, here a bool, makes SetProperties throw bad_any_cast instead of
    // skipping the entry.
    EXPECT_THROW(window->SetProperties(wrongType), zu::bad_any_cast);
    window->AddRef();
    window->Release();
}

TEST(GuiCreateParams, TextFormRoundTrips) {
    guiTextParams text;
    text.text = "two\nlines";
    text.font = "bar16m";
    guiImageParams image;
    image.filename = "ui/my picture.tga";
    image.size = guiVector(40, 40);
    image.alphaHitTesting = true;
    std::ostringstream out;
    text.WriteText(out);
    image.WriteText(out);
    const std::string written = out.str();
    // The text form escapes a newline as backslash n, writes an empty name as the key and one
    // space, and a false bool as the word false.
    EXPECT_NE(written.find("_Text two\\nlines\n"), std::string::npos);
    EXPECT_NE(written.find("\n_Name \n"), std::string::npos);
    EXPECT_NE(written.find("_Tiling false\n"), std::string::npos);

    *GetLayoutVersion() = LAYOUT_VERSION_CURRENT;
    // ReadText follows the global layout version, so it is set to the current one before reading
    // and restored after the older case.
    std::istringstream in(written);
    guiTextParams textBack;
    guiImageParams imageBack;
    ASSERT_TRUE(textBack.ReadText(in));
    ASSERT_TRUE(imageBack.ReadText(in));
    EXPECT_EQ(textBack.text, "two\nlines");
    EXPECT_EQ(textBack.name, "");
    EXPECT_EQ(textBack.font, "bar16m");
    EXPECT_EQ(imageBack.filename, "ui/my picture.tga");
    EXPECT_EQ(imageBack.size, guiVector(40, 40));
    EXPECT_TRUE(imageBack.alphaHitTesting);

    // An older layout has no alpha-hit-testing line: the next line is the filter.
    std::istringstream old("_Tiling false\n_Filename a.tga\n_BufferWidth 0 0 0 0\n_Size 1 0 1 0\n_Alpha true\n"
                           "_Filtering 2\n_ForeColor 1 1 1 1\n_Name n\n_Position 0 0 0 0\n");
    *GetLayoutVersion() = 1.10f;
    // Under 1.10 ReadText expects no alpha-hit-testing line, so alphaHitTesting stays false and
    // the next line is read as the filter.
    guiImageParams older;
    ASSERT_TRUE(older.ReadText(old));
    EXPECT_FALSE(older.alphaHitTesting);
    EXPECT_EQ(older.filtering, 2);
    EXPECT_EQ(older.name, "n");
    *GetLayoutVersion() = LAYOUT_VERSION_CURRENT;
}

TEST(GuiCreateParams, BinaryFormAndRegistry) {
    guiTextBoxParams box;
    box.text = "x";
    box.align = 18;
    box.edit = false;
    std::stringbuf buffer;
    zuBinaryStream binary(&buffer);
    box.WriteBinary(binary);
    guiTextBoxParams back;
    ASSERT_TRUE(back.ReadBinary(binary));
    EXPECT_EQ(back.text, "x");
    EXPECT_EQ(back.align, 18);
    EXPECT_FALSE(back.edit);
    // Once the one written record has been read, a further ReadBinary fails.
    EXPECT_FALSE(back.ReadBinary(binary));

    // The registry gives null for kind 7 and a fresh object with an empty file name for
    // PARAMS_IMAGE; Clone keeps the kind.
    EXPECT_EQ(guiParamsRegistry::GetInstance().Create(7), nullptr);
    auto image = guiParamsRegistry::GetInstance().Create(PARAMS_IMAGE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetKind(), PARAMS_IMAGE);
    EXPECT_EQ(static_cast<guiImageParams*>(image.get())->filename, "");
    std::unique_ptr<guiCreateParams> copy(image->Clone());
    EXPECT_EQ(copy->GetKind(), PARAMS_IMAGE);
}

}  // namespace
