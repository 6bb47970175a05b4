// Screenshots: the window's client area as the screen shows it, copied after
// the frame was presented and written as an uncompressed 24-bit bitmap file.
#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/FileSystem.h"

#include <cstdio>
#include <string>

namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

bool Exists(const std::string& name) { return !win32::ResolvePath(name).empty(); }

bool WriteAll(HANDLE file, const uint8_t* data, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

void zuGraphicsManager::SaveScreenshot(HWND window, const std::string& baseName, bool overwrite) {
    if (baseName.empty()) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    RECT client{};
    GetClientRect(window, &client);
    POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    const LONG width = bottomRight.x - topLeft.x, height = bottomRight.y - topLeft.y;

    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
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
        std::string name = baseName + ".bmp";
        for (int n = 1; !overwrite && Exists(name); ++n) name = baseName + "_" + std::to_string(n) + ".bmp";
        const std::string path = win32::ResolvePathForWrite(name);
        HANDLE file = path.empty() ? INVALID_HANDLE_VALUE
                                   : CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            const DWORD imageSize = ds.dsBmih.biSizeImage;
            uint8_t header[54] = {};
            Put16(header, 19778);
            Put32(header + 2, 40 + imageSize + 14);
            Put32(header + 10, 40 + 14);
            Put32(header + 14, 40);
            Put32(header + 18, static_cast<uint32_t>(width));
            Put32(header + 22, static_cast<uint32_t>(height));
            Put16(header + 26, 1);
            Put16(header + 28, 24);
            Put32(header + 30, BI_RGB);
            Put32(header + 34, imageSize);
            const bool written = WriteAll(file, header, 14) && WriteAll(file, header + 14, 40) &&
                                 WriteAll(file, static_cast<const uint8_t*>(bits), imageSize);
            CloseHandle(file);
            // A picture cut short is worse than none: it goes, with a log line.
            if (!written) {
                std::remove(path.c_str());
                g_Log.Log(0x102, "Could not write screenshot %s", name.c_str());
            }
        }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
