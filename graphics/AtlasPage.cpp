/*
 * Keeps the rectangles placed on one atlas page by file name and packs new ones in shelves from
 * the top left. OptimizedPack runs left to right along the current shelf and opens a new shelf
 * below the tallest item so far once a row is full. Pack only finds a place and moves the cursor;
 * recording the rectangle is left to AddRect.
 */
#include "graphics/AtlasPage.h"

#include <algorithm>

zuAtlasPage::zuAtlasPage(uint32_t w, uint32_t h, int f, uint32_t u, int p)
    : width(w), height(h), format(f), usage(u), pool(p) {}

zuAtlasPage::~zuAtlasPage() = default;

bool zuAtlasPage::IsFree(int left, int top, int right, int bottom) const {
    for (const zuAtlasRect& r : rects)
        if (left < r.right && r.left < right && top < r.bottom && r.top < bottom) return false;
    return true;
}

bool zuAtlasPage::Contains(const std::string& fileName) const {
    return std::any_of(rects.begin(), rects.end(), [&](const zuAtlasRect& r) { return r.fileName == fileName; });
}

bool zuAtlasPage::Remove(const std::string& fileName) {
    // Removes only the first rectangle with that name.
    auto it = std::find_if(rects.begin(), rects.end(), [&](const zuAtlasRect& r) { return r.fileName == fileName; });
    if (it == rects.end()) return false;
    rects.erase(it);
    return true;
}

void zuAtlasPage::AddRect(int left, int top, int right, int bottom, const std::string& fileName) {
    rects.push_back(zuAtlasRect{left, top, right, bottom, fileName});
}

bool OptimizedPack::Pack(int w, int h, int& x, int& y) {
    zuAtlasPage& p = m_Page;
    const int pw = int(p.width), ph = int(p.height);
    if (w <= 0 || h <= 0) return false;
    // The height is checked against the current shelf's top before any wrap is decided.
    if (p.shelfTop + h > ph) return false;
    if (p.cursorX + w > pw) {
        // An item wider than an empty shelf can never fit.
        if (p.cursorX == 0) return false;
        // On a 256-wide page with the cursor at 200, an item 100 wide wraps to x 0 on a new shelf
        // at the old shelf's bottom.
        const int nx = 0, ny = p.shelfBottom;
        if (ny + h > ph || w > pw) return false;
        x = nx;
        y = ny;
        p.cursorX = w;
        p.shelfTop = ny;
    } else {
        x = p.cursorX;
        y = p.shelfTop;
        p.cursorX = x + w;
    }
    p.shelfBottom = std::max(p.shelfBottom, y + h);
    // The cursor and the shelf have already moved, even when the place turns out to be taken.
    return p.IsFree(x, y, x + w, y + h);
}
