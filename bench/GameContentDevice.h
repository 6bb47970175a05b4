// What the game has in place by the time its main menu shows, for the
// benchmarks that run game worlds: a copy of the content folder as the working folder,
// its search paths and cached entity data, the game's random generator
// seeded (the same frames each run), an 800 x 600 window and the graphics
// manager on it. All of it is taken down again when it goes.
#pragma once

#include "bench/BenchClock.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"

#include <filesystem>

class GameContentDevice {
public:
    explicit GameContentDevice(const char* windowClass) {
        d3d9::ResetConfig();
        m_PreviousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(BenchContentDir());
        for (const char* folder : kFolders) zuFileIO::GetInstance()->AddSearchPath(folder);
        zuInitMgr::GetInstance()->LoadFolder("InitData");
        SeedRandom(1);

        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = windowClass;
        RegisterClassExA(&wc);
        m_Window = CreateWindowExA(0, windowClass, "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        m_Graphics = new zuGraphicsManager();
        m_Ready = m_Graphics->Initialize(m_Window, nullptr, nullptr, false) &&
                  !zuGraphicsManager::GetDevice()->IsNullDevice();
    }

    // The graphics manager lets go of the worlds it holds here.
    ~GameContentDevice() {
        m_Graphics->ReleaseAllObjects();
        delete m_Graphics;
        if (m_Window) DestroyWindow(m_Window);
        zuInitMgr::GetInstance()->Clear();
        for (const char* folder : kFolders) zuFileIO::GetInstance()->RemoveSearchPath(folder);
        std::filesystem::current_path(m_PreviousDirectory);
    }

    GameContentDevice(const GameContentDevice&) = delete;
    GameContentDevice& operator=(const GameContentDevice&) = delete;

    // False without an OpenGL device.
    bool IsReady() const { return m_Ready; }
    zuGraphicsManager& GetGraphics() { return *m_Graphics; }

private:
    static constexpr const char* kFolders[] = {"ui", "ui/common", "resources"};

    std::filesystem::path m_PreviousDirectory;
    HWND m_Window = nullptr;
    zuGraphicsManager* m_Graphics = nullptr;
    bool m_Ready = false;
};
