// The frame a window last presented, for the window capture of screenshots.
#pragma once

#include "platform/win32/Win32.h"

#include <cstdint>
#include <vector>

class IDirect3DDevice9;

namespace d3d9 {

// Devices register with their window while they live.
void RegisterDeviceWindow(HWND window, IDirect3DDevice9* device);
void UnregisterDeviceWindow(IDirect3DDevice9* device);
// The window's presented frame as ARGB words, top row first: what the GL
// backend shows, or a black frame of the back-buffer size on a device that
// draws nothing. False when no device draws into the window.
bool CapturePresentedFrame(HWND window, int& width, int& height, std::vector<uint32_t>& argb);

}  // namespace d3d9
