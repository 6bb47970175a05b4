// Screenshots: the window's client area as the screen shows it, copied after
// the frame was presented and written as an uncompressed 24-bit bitmap file.
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "graphics/GraphicsManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes little-endian: the low byte first.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// A name counts as taken when ResolvePath finds a path for it.
bool Exists(const std::string& name) { return !win32::ResolvePath(name).empty(); }

}  // namespace

bool zuGraphicsManager::CaptureScreenshot(HWND window, std::vector<uint8_t>& bytes) {
    bytes.clear();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    RECT client{};
    GetClientRect(window, &client);
    // The client rectangle is turned into screen coordinates, because the copy is taken from the
    // whole screen's device context.
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    const LONG width = bottomRight.x - topLeft.x, height = bottomRight.y - topLeft.y;

    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A positive height gives bottom-up rows, the order a bitmap file stores them, so the bits are
    // copied as they are.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    DIBSECTION ds{};
    if (bitmap && SelectObject(memory, bitmap) &&
        BitBlt(memory, 0, 0, width, height, screen, topLeft.x, topLeft.y, SRCCOPY) &&
        GetObjectA(bitmap, sizeof(ds), &ds) == static_cast<int>(sizeof(ds))) {
        // The size GDI reports for the section's bits, with each row padded to 4 bytes: a
        // 101-pixel-wide row takes 304 bytes, not 303.
        const DWORD imageSize = ds.dsBmih.biSizeImage;
        bytes.assign(54 + static_cast<size_t>(imageSize), 0);
        uint8_t* header = bytes.data();
        Put16(header, 19778);
        // The file size is the 14-byte file header, the 40-byte info header and the bits; the bits
        // therefore start at offset 54.
        Put32(header + 2, 40 + imageSize + 14);
        Put32(header + 10, 40 + 14);
        Put32(header + 14, 40);
        Put32(header + 18, static_cast<uint32_t>(width));
        Put32(header + 22, static_cast<uint32_t>(height));
        Put16(header + 26, 1);
        Put16(header + 28, 24);
        Put32(header + 30, BI_RGB);
        Put32(header + 34, imageSize);
        if (imageSize) std::memcpy(header + 54, bits, imageSize);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // An empty buffer is the only sign that any step failed.
    return !bytes.empty();
}

void zuGraphicsManager::SaveScreenshot(HWND window, const std::string& baseName, bool overwrite) {
    if (baseName.empty()) return;
    std::vector<uint8_t> bytes;
    if (!CaptureScreenshot(window, bytes)) return;
    std::string name = baseName + ".bmp";
    // With base "shot", this tries shot.bmp, then shot_1.bmp, shot_2.bmp and so on, taking the
    // first free name; overwrite skips the search.
    for (int n = 1; !overwrite && Exists(name); ++n) name = baseName + "_" + std::to_string(n) + ".bmp";
    // A picture cut short is worse than none, and an older picture of that
    // name stays until the new one is complete.
    zuSafeFile file;
    if (!file.Open(name)) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size() || !file.Commit()) {
        file.Discard();
        g_Log.Log(0x102, "Could not write screenshot %s", name.c_str());
    }
}
