/*
 * Maps each window to the Direct3D 9 device presenting into it, so a presented frame can be read
 * back by window; the map is a function-local static created on first use.
 */
#include "platform/d3d9/Capture.h"

#include "platform/d3d9/D3D9.h"

#include <map>

namespace d3d9 {
namespace {

std::map<HWND, IDirect3DDevice9*>& Windows() {
    static std::map<HWND, IDirect3DDevice9*> windows;
    return windows;
}

}  // namespace

void RegisterDeviceWindow(HWND window, IDirect3DDevice9* device) { Windows()[window] = device; }

// Removes every entry that points to the device, since the map allows one device under several
// windows.
void UnregisterDeviceWindow(IDirect3DDevice9* device) {
    for (auto it = Windows().begin(); it != Windows().end();) {
        if (it->second == device) it = Windows().erase(it);
        else ++it;
    }
}

bool CapturePresentedFrame(HWND window, int& width, int& height, std::vector<uint32_t>& argb) {
    auto it = Windows().find(window);
    if (it == Windows().end()) return false;
    // An unregistered window gives false and leaves the outputs untouched.
    return it->second->ReadPresentedFrame(width, height, argb);
}

}  // namespace d3d9
