// Toolkit pieces drawn on the OpenGL backend with no display: content inside
// a scroller, an open drop-down's list, a rectangle's border and a scroll
// bar's pictures land where presses find them.
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/Layout.h"
#include "gui/layout/Decorators.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/Rectangle.h"
#include "gui/layout/ScrollBar.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DropDown.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

// 640 x 480 is both the test window and the read-back area. kClear is the RGB of the clear colour,
// and Draw adds the opaque alpha byte to it.
constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kClear = 0x000040;

class ToolkitPictures : public ::testing::Test {
protected:
    // The working directory is switched to the game content folder. The test is skipped when there
    // is no window or no video. The device must be a real one, because the tests read back its
    // pixels.
    void SetUp() override {
        d3d9::ResetConfig();
        content = std::make_unique<ScopedWorkingDir>(GAME_CONTENT_DIR);
        window = CreateTestWindow(kWidth, kHeight);
        // A GTEST_SKIP in SetUp skips the test body but TearDown still runs, which is why TearDown
        // checks window before destroying it.
        if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
        graphics = StartTestGraphics(window, kWidth, kHeight);
        ASSERT_NE(graphics, nullptr);
        ASSERT_FALSE(zuGraphicsManager::GetDevice()->IsNullDevice());
        gui = std::make_unique<GUIManager>();
        host = new guiWindow("host", guiVector(0, 0), guiVector(kWidth, kHeight), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(host);
    }
    // Teardown runs in reverse order of setup: the GUI first, then the graphics, then the window.
    void TearDown() override {
        gui.reset();
        graphics.reset();
        if (window) DestroyWindow(window);
        d3d9::ResetConfig();
    }
    // A frame is one 10 ms step of the GUI followed by one of the graphics.
    void Frame() {
        gui->Update(0.01f);
        graphics->Update(0.01f);
    }
    // Clears to kClear with full alpha, renders only the given window's layer (the host by
    // default) and reads the whole target into pixels. An ASSERT failure returns only from Draw.
    void Draw(guiWindow* shown = nullptr) {
        IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000 | kClear, 1.0f, 0);
        (shown ? shown : host)->GetGuiLayer()->Render(0);
        ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
    }
    // The index is row-major: (205, 380) is 380 * 640 + 205. The mask keeps the low 24 bits so
    // they can be compared with the 0xRRGGBB constants.
    uint32_t At(int x, int y) const { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; }
    // Each 8-bit channel may differ by at most 1. For example, 0xFEFFFF is near 0xFFFFFF, but
    // 0xFDFFFF is not.
    static bool Near(uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int((got >> shift) & 255), b = int((want >> shift) & 255);
            if (a - b > 1 || b - a > 1) return false;
        }
        return true;
    }
    void PressAt(int x, int y) {
        const guiPoint at = gui->GetMousePosition();
        guiMsgMouse move;
        move.Clear();
        move.SetMotion(float(x - at.x), float(y - at.y), 0);
        gui->OnMouseInput(move);
        Frame();
        for (bool down : {true, false}) {
            guiMsgMouse m;
            m.Clear();
            m.SetButton(0, down);
            gui->OnMouseInput(m);
            Frame();
        }
    }
    // A list of three items on a white background.
    guiBackground* WhiteList(guiListBox** list, const guiVector& size) {
        *list = new guiListBox(guiVector(0, 0), size);
        for (const char* item : {"one", "two", "three"}) (*list)->AddItem(item, zu::any());
        // The white foreColor paints the background behind the list.
        guiImageParams white;
        white.foreColor = zuColor(1, 1, 1, 1);
        return new guiBackground(*list, white);
    }

    std::unique_ptr<ScopedWorkingDir> content;
    HWND window = nullptr;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    guiWindow* host = nullptr;
    // Filled by Draw with one 32-bit value per pixel, width times height in all.
    std::vector<uint32_t> pixels;
};

TEST_F(ToolkitPictures, AListInAScrollerIsDrawnAndPickedAtTheScrollersPlace) {
    guiListBox* list = nullptr;
    guiScrollBarParams params;
    params.position = guiVector(200, 300);
    // The scroller's content is a 150 x 100 white list placed at (200, 300) on the screen.
    auto* scroller = new guiScroller(WhiteList(&list, guiVector(150, 100)), params);
    host->AddChild(scroller, nullptr);
    Frame();
    Frame();
    Draw();
    // Rows are 18 pixels high: below the third the background shows.
    EXPECT_PRED2(Near, At(205, 380), 0xFFFFFFu) << std::hex << At(205, 380);
    EXPECT_PRED2(Near, At(330, 395), 0xFFFFFFu) << std::hex << At(330, 395);
    // (205, 305) lies 5 pixels into the first row, where the row's drawing replaces the clear
    // colour.
    EXPECT_FALSE(Near(At(205, 305), kClear)) << "the first row";
    EXPECT_PRED2(Near, At(195, 305), kClear) << "left of the scroller";
    // Nothing may be drawn at the parent's origin, so the content must not be placed at (0, 0).
    EXPECT_PRED2(Near, At(5, 5), kClear) << "at the parent's origin";
    // Row 2 is selected first so that a press picking row 0 shows up as a change. The press at y
    // 305 is 5 pixels into row 0, which spans 300 to 318.
    list->SelectRow(2, false);
    PressAt(210, 305);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(ToolkitPictures, AnOpenDropDownsFirstItemIsPickedWhereItIsDrawn) {
    auto* box = new guiDropDown(guiVector(100, 100), guiVector(150, 40));
    host->AddChild(box, nullptr);
    for (const char* item : {"one", "two", "three"}) box->AddItem(item, zu::any());
    // "three" is selected first so that picking "one" shows up as a change.
    box->SelectByText("three");
    Frame();
    box->Toggle();
    ASSERT_TRUE(box->IsOpen());
    Frame();
    Frame();
    Draw();
    // The list opens 18 pixels below the field's top, on its white background.
    EXPECT_PRED2(Near, At(104, 120), 0xFFFFFFu) << std::hex << At(104, 120);
    EXPECT_PRED2(Near, At(104, 210), 0xFFFFFFu) << std::hex << At(104, 210);
    // White at y 120 and y 210 but not at y 222 bounds where the open list is drawn.
    EXPECT_FALSE(Near(At(104, 222), 0xFFFFFFu)) << "below the list";
    // y 121 is 3 pixels below where the list opens, inside its first row.
    PressAt(104, 121);
    EXPECT_EQ(box->GetSelectedText(), "one");
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(ToolkitPictures, ARectanglesBorderShowsOnAllFourSides) {
    // The rectangle covers x 50 to 149 and y 50 to 109. With a border 4 pixels wide, the bands are
    // x 50 to 53 and 146 to 149, and y 50 to 53 and 106 to 109.
    auto* rect = new guiRectangle(guiVector(50, 50), guiVector(100, 60));
    rect->SetFillColor(zuColor(0, 0, 1, 1));
    rect->SetBorderColor(zuColor(1, 0, 0, 1));
    rect->SetBorderWidth(4);
    host->AddChild(rect, nullptr);
    Frame();
    Frame();
    Draw();
    const struct {
        const char* side;
        int x, y;
    } sides[] = {{"top", 100, 51}, {"bottom", 100, 109}, {"left", 51, 80}, {"right", 148, 80}};
    for (const auto& s : sides) EXPECT_PRED2(Near, At(s.x, s.y), 0xFF0000u) << s.side << ' ' << std::hex << At(s.x, s.y);
    EXPECT_PRED2(Near, At(100, 80), 0x0000FFu) << "the fill";
}

TEST_F(ToolkitPictures, AScrollBarShowsItsArrowPicturesNotTheMissingPicture) {
    auto* bar = new guiScrollBar(guiVector(300, 50), guiVector(16, 120));
    host->AddChild(bar, nullptr);
    Frame();
    Frame();
    Draw();
    // The loop scans all 16 x 120 = 1920 pixels of the bar. None may be magenta, and more than 960
    // must differ from the clear colour.
    int magenta = 0, drawn = 0;
    for (int y = 50; y < 170; ++y)
        for (int x = 300; x < 316; ++x) {
            magenta += Near(At(x, y), 0xFF00FFu);
            drawn += !Near(At(x, y), kClear);
        }
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(drawn, 16 * 120 / 2);
}

TEST_F(ToolkitPictures, TickedAndUntickedBoxesOfTheGamesWindowsLookClearlyApart) {
    // The hint's "Show hints", the options' tabs and the switches of a page.
    const struct {
        const char* layout;
        const char* box;
    } boxes[] = {{"ui/qor_hint.zub", "show Hints"},
                 {"ui/qor_options.zub", "video tab"},
                 {"ui/qor_options.zub", "controls tab"},
                 {"ui/qor_options_prefs.zub", "tooltips"},
                 {"ui/qor_options_audio.zub", "music checkbox"}};
    // For each layout and box, the box's area is drawn unticked and then ticked. At least a
    // quarter of its pixels must change by 64 or more in some channel.
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::string(b.layout) + " " + b.box);
        guiWindow* window = nullptr;
        // Layouts named with _prefs or _audio are loaded as glyphs into a page window. The others
        // are built as windows straight from the layout name.
        if (std::string(b.layout).find("_prefs") != std::string::npos ||
            std::string(b.layout).find("_audio") != std::string::npos) {
            // A page is a widget: shown in a window of the test's own.
            window = new guiWindow("page", guiVector(0, 0), guiVector(kWidth, kHeight), ALIGN_LEFT | ALIGN_TOP);
            guiGlyph* page = LoadGlyphFromLayout(b.layout);
            ASSERT_NE(page, nullptr);
            window->AddChild(page, nullptr);
        } else {
            window = new guiWindow(b.layout);
        }
        gui->AddWindow(window);
        gui->ShowWindow(window);
        guiCheckBox* box = nullptr;
        ASSERT_TRUE(window->FindChild(b.box, &box));
        // Sets the tick, draws only this window and copies the box's pixels. The corner is the sum
        // of the absolute positions of the box and each of its ancestors.
        auto picture = [&](bool ticked) {
            box->SetChecked(ticked, false);
            Frame();
            Frame();
            Draw(window);
            guiPoint corner;
            for (const guiGlyph* g = box; g; g = g->GetParent()) {
                corner.x += g->GetAbsolutePosition().x;
                corner.y += g->GetAbsolutePosition().y;
            }
            const guiPoint size = box->GetAbsoluteSize();
            std::vector<uint32_t> area;
            for (int y = corner.y; y < corner.y + size.y; ++y)
                for (int x = corner.x; x < corner.x + size.x; ++x) area.push_back(At(x, y));
            return area;
        };
        // Both pictures cover the same area because only the tick changes between them.
        const std::vector<uint32_t> off = picture(false), on = picture(true);
        ASSERT_EQ(off.size(), on.size());
        ASSERT_FALSE(off.empty());
        // A clear change over much of the box, not a shade darker.
        size_t changed = 0;
        for (size_t i = 0; i < off.size(); ++i) {
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(int((off[i] >> shift) & 255) - int((on[i] >> shift) & 255)));
            changed += most >= 64;
        }
        // For example, a 16 x 16 box has 256 pixels and needs at least 64 of them changed.
        EXPECT_GE(changed * 4, off.size()) << changed << " of " << off.size() << " pixels";
        // The window is removed so that the next case's drawing does not include it.
        gui->RemoveWindow(window);
    }
}

}  // namespace
