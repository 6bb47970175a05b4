// The least any start-up on this machine can take: a program that opens the
// game's window the way the game does, makes its device and presents one
// frame with a textured quad, and nothing else. The start-up benchmark
// launches it beside the game in the same run, so that the game's time can be
// read against what the window system and the graphics driver take by
// themselves. It writes "device" and then "frame" into "floor.txt" in its
// working folder as each is reached, then waits to be ended.
#include "platform/d3d9/D3D9.h"
#include "platform/win32/Win32.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

LRESULT FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void Mark(const char* what) {
    if (FILE* file = std::fopen("floor.txt", "a")) {
        std::fprintf(file, "%s\n", what);
        std::fclose(file);
    }
}

struct TexVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

}  // namespace

int main() {
    constexpr int kWidth = 800, kHeight = 600, kPicture = 512;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FloorWindowProc;
    wc.lpszClassName = "StartupFloor";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "StartupFloor", "StartupFloor", 0, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr,
                                  nullptr, nullptr, nullptr);
    if (!window) return 1;
    MoveWindow(window, 0, 0, kWidth, kHeight, TRUE);
    ShowWindow(window, SW_SHOW);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return 2;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.hDeviceWindow = window;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice9* device = nullptr;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
        return 3;
    Mark("device");

    IDirect3DTexture9* texture = nullptr;
    if (device->CreateTexture(kPicture, kPicture, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) !=
        D3D_OK)
        return 4;
    D3DLOCKED_RECT locked;
    if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
        for (int y = 0; y < kPicture; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < kPicture; ++x) row[x] = 0xFF000000u | uint32_t(x * 0x1F3 + y * 0x7A1);
        }
        texture->UnlockRect(0);
    }
    const float left = (kWidth - kPicture) / 2.0f, top = (kHeight - kPicture) / 2.0f;
    const TexVertex quad[4] = {{left, top, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                               {left + kPicture, top, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                               {left, top + kPicture, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                               {left + kPicture, top + kPicture, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    Mark("frame");

    // The benchmark ends the program; on its own it leaves after a while.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    texture->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
