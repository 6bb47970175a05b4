// A window sized after it was made (as the game sizes its window before
// showing it) draws over its whole new client area.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <vector>

TEST(WindowResize, AWindowMovedBeforeItIsShownDrawsAtItsNewSize) {
    d3d9::ResetConfig();
    HWND window = CreateTestWindow(64, 48);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    ASSERT_TRUE(MoveWindow(window, 0, 0, 200, 150, TRUE));
    ShowWindow(window, SW_SHOW);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 200;
    pp.BackBufferHeight = 150;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
              D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040, 1.0f, 0);
    std::vector<uint32_t> corner;
    ASSERT_TRUE(device->ReadPixels(195, 5, 1, 1, corner));  // outside the first 64 x 48
    EXPECT_EQ(corner[0] & 0x00FFFFFF, 0x20C040u);
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}
