/*
 * Device contexts and bitmaps are heap GdiObject records, and each function checks the record's
 * kind before acting, so a handle of the wrong kind gets a failure return instead of being freed
 * or written. The expected order is GetDC, CreateCompatibleDC, CreateDIBSection, SelectObject of
 * the bitmap into the memory DC, then BitBlt. BitBlt fetches the whole screen image, either from
 * the test source or from the frame captured for a window, and copies the requested rectangle into
 * the selected bitmap's rows. ClientToScreen records the window BitBlt falls back to, and the test
 * hooks share the file's globals with BitBlt.
 */
#include "platform/gdi/Gdi.h"

#include "platform/d3d9/Capture.h"

#include <algorithm>
#include <cstring>

// One record serves as every handle type; kind decides which fields mean anything and which
// release function accepts it.
struct GdiObject {
    enum Kind { ScreenDC, MemoryDC, Bitmap };
    explicit GdiObject(Kind k, HWND w = nullptr) : kind(k), window(w) {}
    Kind kind;
    HWND window;      // of a screen DC taken for a window
    GdiObject* selected = nullptr;  // of a memory DC
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> bits;  // of a bitmap, bottom row first
};

namespace {

gdi::ScreenSource g_Screen;
// Number of BitBlt calls still to fail; each failing call decrements it before any argument is
// checked.
int g_FailCopies = 0;
HWND g_LastWindow = nullptr;

}  // namespace

namespace gdi {
void SetScreenSource(ScreenSource source) { g_Screen = std::move(source); }
void FailNextCopies(int n) { g_FailCopies = n; }
}  // namespace gdi

HDC GetDC(HWND window) { return new GdiObject(GdiObject::ScreenDC, window); }

int ReleaseDC(HWND, HDC dc) {
    if (!dc || dc->kind != GdiObject::ScreenDC) return 0;
    delete dc;
    return 1;
}

HDC CreateCompatibleDC(HDC) { return new GdiObject(GdiObject::MemoryDC); }

BOOL DeleteDC(HDC dc) {
    if (!dc || dc->kind != GdiObject::MemoryDC) return FALSE;
    delete dc;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT*) {
    // The window whose client area the screen shows from now on.
    g_LastWindow = window;
    return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Only 24-bit uncompressed bitmaps with positive (bottom-up) width and height of at most 16384
    // are made; anything else yields null.
    if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight <= 0 ||
        h.biWidth > 16384 || h.biHeight > 16384)
        return nullptr;
    auto* bitmap = new GdiObject(GdiObject::Bitmap);
    bitmap->header = h;
    // Row stride is 3 bytes per pixel rounded up to a multiple of 4: width 5 gives 15, rounded to
    // 16 bytes, so height 2 needs 32 zeroed bytes.
    const DWORD row = ((static_cast<DWORD>(h.biWidth) * 3) + 3) & ~3u;
    bitmap->header.biSizeImage = row * static_cast<DWORD>(h.biHeight);
    bitmap->bits.assign(bitmap->header.biSizeImage, 0);
    // The caller writes pixels through this pointer; no function here resizes bits, so it stays
    // valid until DeleteObject.
    if (bits) *bits = bitmap->bits.data();
    return bitmap;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    auto* object = static_cast<GdiObject*>(handle);
    // Only a bitmap can go into a memory DC; any other pair returns null and changes nothing.
    if (!dc || dc->kind != GdiObject::MemoryDC || !object || object->kind != GdiObject::Bitmap) return nullptr;
    HGDIOBJ old = dc->selected;
    dc->selected = object;
    // The original hands back the stock bitmap of a new memory DC.
    return old ? old : object;
}

BOOL DeleteObject(HGDIOBJ handle) {
    auto* object = static_cast<GdiObject*>(handle);
    if (!object || object->kind != GdiObject::Bitmap) return FALSE;
    delete object;
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD) {
    // Simulated failures take effect before the arguments are checked.
    if (g_FailCopies > 0) {
        --g_FailCopies;
        return FALSE;
    }
    if (!dest || dest->kind != GdiObject::MemoryDC || !dest->selected || !source || width <= 0 || height <= 0)
        return FALSE;
    int sw = 0, sh = 0;
    std::vector<uint32_t> screen;
    // A DC from GetDC(nullptr) has no window, so the window last passed to ClientToScreen supplies
    // the frame.
    HWND window = source->window ? source->window : g_LastWindow;
    // Either path fills sw, sh and screen with top-row-first ARGB pixels; a failed fetch fails the
    // copy.
    bool ok = g_Screen ? g_Screen(sw, sh, screen) : d3d9::CapturePresentedFrame(window, sw, sh, screen);
    if (!ok) return FALSE;
    GdiObject* bitmap = dest->selected;
    const LONG bw = bitmap->header.biWidth, bh = bitmap->header.biHeight;
    const size_t row = ((static_cast<size_t>(bw) * 3) + 3) & ~size_t(3);
    // Destination pixels outside the bitmap are skipped, and source pixels outside the screen read
    // as black; with x = -2 the first two columns are skipped.
    for (int r = 0; r < height; ++r) {
        const int dy = y + r, syy = sy + r;
        if (dy < 0 || dy >= bh) continue;
        // The bitmap stores its bottom row first, so with bh 100 destination row 0 is stored row
        // 99.
        uint8_t* out = bitmap->bits.data() + static_cast<size_t>(bh - 1 - dy) * row;  // bottom-up
        for (int c = 0; c < width; ++c) {
            const int dx = x + c, sxx = sx + c;
            if (dx < 0 || dx >= bw) continue;
            // Outside every window the screen is black.
            uint32_t p = (syy >= 0 && syy < sh && sxx >= 0 && sxx < sw) ? screen[static_cast<size_t>(syy) * sw + sxx]
                                                                         : 0xFF000000u;
            // The low byte of ARGB is blue, so the bytes go blue, green, red, and alpha is
            // dropped.
            out[dx * 3 + 0] = static_cast<uint8_t>(p);
            out[dx * 3 + 1] = static_cast<uint8_t>(p >> 8);
            out[dx * 3 + 2] = static_cast<uint8_t>(p >> 16);
        }
    }
    return TRUE;
}

int GetObjectA(HGDIOBJ handle, int size, void* out) {
    auto* object = static_cast<GdiObject*>(handle);
    if (!object || object->kind != GdiObject::Bitmap || !out) return 0;
    DIBSECTION ds{};
    ds.dsBm.bmWidth = object->header.biWidth;
    ds.dsBm.bmHeight = object->header.biHeight;
    // Same rounded stride as CreateDIBSection computes.
    ds.dsBm.bmWidthBytes = static_cast<LONG>(((object->header.biWidth * 3) + 3) & ~3);
    ds.dsBm.bmPlanes = 1;
    ds.dsBm.bmBitsPixel = 24;
    ds.dsBm.bmBits = object->bits.data();
    ds.dsBmih = object->header;
    // Copies at most size bytes, so a caller passing sizeof(BITMAP) gets only dsBm; returns the
    // count copied, or 0 for a size of zero or less.
    const int n = std::min<int>(size, sizeof(ds));
    if (n <= 0) return 0;
    std::memcpy(out, &ds, static_cast<size_t>(n));
    return n;
}
