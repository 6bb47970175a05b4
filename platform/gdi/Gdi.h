// Our stand-in for the window capture of screenshots: device contexts, a
// 24-bit bottom-up DIB section and a copy from the screen. The "screen" is
// what our windows last presented; our windows' client areas start at the
// screen origin.
#pragma once

#include "platform/win32/FileSystem.h"
#include "platform/win32/Win32.h"

#include <cstdint>
#include <functional>
#include <vector>

struct GdiObject;
typedef GdiObject* HDC;
typedef GdiObject* HBITMAP;

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define SRCCOPY 0x00CC0020u

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
};

struct BITMAP {
    LONG bmType, bmWidth, bmHeight, bmWidthBytes;
    WORD bmPlanes, bmBitsPixel;
    void* bmBits;
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
};

HDC GetDC(HWND window);  // null window: the screen
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL ClientToScreen(HWND window, POINT* point);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
int GetObjectA(HGDIOBJ object, int size, void* out);

namespace gdi {

// For tests: the screen's pixels (ARGB, top row first) instead of the windows'
// presented frames; an empty function restores the windows.
using ScreenSource = std::function<bool(int& width, int& height, std::vector<uint32_t>& argb)>;
void SetScreenSource(ScreenSource source);
// For tests: the next n BitBlt calls fail.
void FailNextCopies(int n);

}  // namespace gdi
