// What the XML fuzz targets share: a quiet game (no boxes, no debugger
// output, no crash dumps), a scratch folder that lives as long as the
// process, and the input written where the game's readers open files.
#pragma once

#include "framework/CrashHandler.h"
#include "graphics/GraphicsManager.h"
#include "platform/win32/Win32.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

inline void QuietGame() {
    static const bool done = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        win32::SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
        win32::SetDebugOutputSink([](const char*) {});
        // Crashes belong to the sanitizers.
        if (zuCrashHandler* handler = zuCrashHandler::GetInstance()) handler->Disable();
        return true;
    }();
    (void)done;
}

// A graphics manager on the null device, for readers that make meshes and
// textures; made once and kept for the process.
inline void NullGraphics() {
    static zuGraphicsManager* graphics = [] {
        auto* manager = new zuGraphicsManager();
        if (!manager->Initialize(nullptr, nullptr, nullptr, false)) std::abort();
        return manager;
    }();
    (void)graphics;
}

// A fresh folder under the system's temporary folder, removed at exit (kept
// on the heap so that it outlives the exit handler that removes it).
inline const std::string& ScratchFolder() {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gamefuzz.XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(name.data());
    }();
    return *folder;
}

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// An uncompressed TGA of the given channels (1 grey, 3 colour), rows top first.
inline void WriteTga(const std::string& path, int width, int height, int channels, uint8_t (*value)(int, int)) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = channels == 1 ? 3 : 2;
    bytes[12] = uint8_t(width & 0xFF), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height & 0xFF), bytes[15] = uint8_t(height >> 8);
    bytes[16] = uint8_t(channels * 8);
    bytes[17] = 0x20;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int k = 0; k < channels; ++k) bytes.push_back(uint8_t(value(c, r) + k * 40));
    WriteBytes(path, bytes.data(), bytes.size());
}

}  // namespace fuzz
