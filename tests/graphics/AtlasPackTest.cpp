// Shelf packing on an atlas page.
#include "graphics/AtlasPage.h"

#include <gtest/gtest.h>

namespace {

struct Place {
    int w, h;
    bool ok;
    int x, y;
};

// Each place gets a fresh OptimizedPack on the page. Its answer must match ok, and only a placed
// rectangle is added, under the name "t", so later places pack around it.
void PackAll(zuAtlasPage& page, const std::vector<Place>& places) {
    for (const Place& p : places) {
        int x = -1, y = -1;
        OptimizedPack pack(page);
        ASSERT_EQ(pack.Pack(p.w, p.h, x, y), p.ok) << p.w << "x" << p.h;
        if (!p.ok) continue;
        EXPECT_EQ(x, p.x) << p.w << "x" << p.h;
        EXPECT_EQ(y, p.y) << p.w << "x" << p.h;
        page.AddRect(x, y, x + p.w, y + p.h, "t");
    }
}

TEST(AtlasPack, FillsShelvesFromTheTopLeft) {
    zuAtlasPage page(1024, 1024, 0, 0, 1);
    // Three 300-wide rectangles end at x 900, so the fourth opens a shelf at y 200. The 500 x 100
    // joins that shelf at x 300. The 600 x 50 cannot fit (800 + 600 > 1024), so it opens y 400.
    // The 1024 x 574 then fills 450 to 1024 exactly, leaving no room for the 10 x 10.
    PackAll(page, {{300, 200, true, 0, 0}, {300, 200, true, 300, 0}, {300, 200, true, 600, 0}, {300, 200, true, 0, 200},
                   {500, 100, true, 300, 200}, {600, 50, true, 0, 400}, {1024, 574, true, 0, 450},
                   {10, 10, false, 0, 0}});
}

TEST(AtlasPack, RefusesWhatCannotFitAndKeepsTheCursorAfterRelease) {
    zuAtlasPage page(256, 256, 0, 0, 1);
    // On a 256 page, a side of 300 is refused either way round, and the first fit lands at the
    // origin.
    PackAll(page, {{300, 10, false, 0, 0}, {10, 300, false, 0, 0}, {100, 100, true, 0, 0}});
    page.Remove("t");
    // The space is not given back: the next place continues at the cursor.
    PackAll(page, {{100, 100, true, 100, 0}, {100, 150, true, 0, 100}});
}

TEST(AtlasPage, TracksPlacedRectangles) {
    zuAtlasPage page(64, 64, 0, 0, 1);
    page.AddRect(0, 0, 10, 10, "a.tga");
    EXPECT_FALSE(page.IsFree(5, 5, 15, 15));
    // Rectangles end before their right and bottom edges, so one starting at x 10 touches the
    // first without overlapping it.
    EXPECT_TRUE(page.IsFree(10, 0, 20, 10));
    EXPECT_TRUE(page.Contains("a.tga"));
    EXPECT_TRUE(page.Remove("a.tga"));
    EXPECT_FALSE(page.Remove("a.tga"));
    EXPECT_TRUE(page.IsFree(5, 5, 15, 15));
}

}  // namespace
