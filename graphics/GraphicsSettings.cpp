// The graphics and font sections of the settings file.
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/SettingsText.h"
#include "graphics/GraphicsManager.h"

#include "platform/win32/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A file line opens or closes a section only when Bare of that line equals one of these strings.
const char* const kBeginGraphics = "[Begin Graphics Config]";
const char* const kEndGraphics = "[End Graphics Config]";
const char* const kBeginFont = "[Begin Font Config]";
const char* const kEndFont = "[End Font Config]";

// The defaults a value falls back to when the program cannot use it.
const int kDefaultWidth = 800, kDefaultHeight = 600, kDefaultBitsPerPixel = 16, kDefaultGfxDetail = 1;

// These tests are passed to the integer reader below. A value that fails its test is logged and
// replaced by the setting's default, so BitsPerPixel=24 becomes 16.
bool PositiveSize(int value) { return value > 0; }
bool KnownColourDepth(int value) { return value == 16 || value == 32; }
bool AnyValue(int) { return true; }

void LogRefusedSetting(const std::string& key, const std::string& value, int fallback) {
    g_Log.Log("Graphics setting '%s=%s' cannot be used; the default %d is taken.", key.c_str(), value.c_str(),
              fallback);
}

using SettingsText::Bare;
using SettingsText::NextToken;
using SettingsText::ReadLine;

// Passes every line after the begin marker to ParseSettingsLine, stopping at the end marker or the
// end of the file. Returns false for a null or empty path, a missing or unopenable file, or no
// begin marker. A section with no end marker still counts as found.
bool ReadSection(zuGraphicsManager& manager, const char* path, const char* begin, const char* end) {
    if (!path || !*path) return false;
    if (!zuFileIO::FileExists(path)) return false;
    FILE* file = zuFileIO::Open(path, "r");
    if (!file) return false;
    std::string line;
    bool found = false;
    while (ReadLine(file, line))
        if (Bare(line) == begin) {
            found = true;
            break;
        }
    // A settings line holds at most 255 characters; a longer one is taken
    // in pieces, each piece as a line.
    const size_t kPiece = 255;
    // A 600-character line goes out as pieces of 255, 255 and 90 characters. The at == 0 test
    // still sends an empty line once, and ParseSettingsLine drops it because its key is empty.
    if (found)
        while (ReadLine(file, line) && Bare(line) != end)
            for (size_t at = 0; at < line.size() || at == 0; at += kPiece)
                manager.ParseSettingsLine(Bare(line.substr(at, kPiece)).c_str());
    std::fclose(file);
    return found;
}

}  // namespace

// Both sections go through the same ParseSettingsLine, so either section may hold any key; only
// the markers differ.
bool zuGraphicsManager::LoadGraphicsSettings(const char* path) { return ReadSection(*this, path, kBeginGraphics, kEndGraphics); }

bool zuGraphicsManager::LoadFontSettings(const char* path) { return ReadSection(*this, path, kBeginFont, kEndFont); }

// The key ends at a space, comma, equals sign or newline. Each value reader starts from a copy of
// pos, just past the key. Unknown keys and empty values leave every setting unchanged.
void zuGraphicsManager::ParseSettingsLine(const char* text) {
    if (!text) return;
    const char* kSeparators = " ,=\n";
    // Space is not a separator here, so a text value keeps its inner spaces.
    const char* kTextSeparators = ",=\n";
    std::string line = text;
    size_t pos = 0;
    std::string key = NextToken(line, pos, kSeparators);
    if (key.empty()) return;
    // A decimal number as the C library reads it (text reads as 0); a number
    // beyond an int, or one the setting cannot take, gives its default.
    auto integer = [&](int& value, int fallback, bool (*usable)(int)) {
        size_t p = pos;
        std::string token = NextToken(line, p, kSeparators);
        if (token.empty()) return;
        errno = 0;
        const long number = std::strtol(token.c_str(), nullptr, 10);
        // FSDisplayWidth=-5 fails PositiveSize and becomes 800. FSDisplayWidth=abc reads as 0 and
        // also becomes 800, while GfxDetail=abc is taken as 0.
        if (errno == ERANGE || number < INT_MIN || number > INT_MAX || !usable(int(number))) {
            LogRefusedSetting(key, token, fallback);
            value = fallback;
            return;
        }
        value = int(number);
    };
    auto flag = [&](bool& value, bool fallback) {
        // Any number passes: FullScreen=2 gives true, 0 gives false, and a number beyond an int
        // gives the fallback.
        int v = value ? 1 : 0;
        integer(v, fallback ? 1 : 0, AnyValue);
        value = v != 0;
    };
    auto textValue = [&](std::string& value) {
        size_t p = pos;
        std::string token = NextToken(line, p, kTextSeparators);
        if (!token.empty()) value = token;
    };
    if (key == "3DHardware") flag(m_Hardware3D, true);
    else if (key == "FullScreen") flag(m_FullScreen, false);
    else if (key == "FSDisplayWidth") integer(m_FSDisplayWidth, kDefaultWidth, PositiveSize);
    else if (key == "FSDisplayHeight") integer(m_FSDisplayHeight, kDefaultHeight, PositiveSize);
    else if (key == "FS3DDisplayWidth") integer(m_FS3DDisplayWidth, kDefaultWidth, PositiveSize);
    else if (key == "FS3DDisplayHeight") integer(m_FS3DDisplayHeight, kDefaultHeight, PositiveSize);
    else if (key == "BitsPerPixel") integer(m_BitsPerPixel, kDefaultBitsPerPixel, KnownColourDepth);
    else if (key == "DisplayDriver") textValue(m_DisplayDriver);
    else if (key == "MagMinFiltering") textValue(m_MagMinFiltering);
    else if (key == "GfxDetail") integer(m_GfxDetail, kDefaultGfxDetail, AnyValue);
    else if (key == "DepthStencilFormat") textValue(m_DepthStencilFormat);
    else if (key == "EnableDepthStencil") flag(m_EnableDepthStencil, true);
    else if (key == "LoadFont") {
        // The font name ends like a key, but the file name ends only at a comma, equals sign or
        // newline.
        std::string name = NextToken(line, pos, kSeparators);
        std::string file = NextToken(line, pos, kTextSeparators);
        // A line read before the device exists has nothing to load into.
        if (GetDevice() && !name.empty() && !file.empty()) LoadFont(file.c_str(), name.c_str(), 0);
    }
}

// Clamps the four full-screen sizes to the largest texture sides that adapter 0's hardware device
// reports. Nothing changes without a Direct3D object or when its caps cannot be read.
void zuGraphicsManager::FitDisplaySizesToDevice() {
    D3DCAPS9 caps = {};
    if (!s_D3D || FAILED(s_D3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) return;
    // The back buffer and the screen the program lays out are surfaces of
    // the device: no side may pass the largest it makes.
    const struct {
        const char* key;
        int* value;
        int fallback;
        DWORD largest;
    } sizes[] = {
        {"FSDisplayWidth", &m_FSDisplayWidth, kDefaultWidth, caps.MaxTextureWidth},
        {"FSDisplayHeight", &m_FSDisplayHeight, kDefaultHeight, caps.MaxTextureHeight},
        {"FS3DDisplayWidth", &m_FS3DDisplayWidth, kDefaultWidth, caps.MaxTextureWidth},
        {"FS3DDisplayHeight", &m_FS3DDisplayHeight, kDefaultHeight, caps.MaxTextureHeight},
    };
    for (const auto& size : sizes) {
        // A reported limit of 0 checks nothing. Otherwise a width of 4096 against a
        // MaxTextureWidth of 2048, or any size of 0 or less, is logged and set to 800 (600 for a
        // height).
        if (size.largest == 0 || (*size.value > 0 && DWORD(*size.value) <= size.largest)) continue;
        LogRefusedSetting(size.key, std::to_string(*size.value), size.fallback);
        *size.value = size.fallback;
    }
}

// Rebuilds the file through a temporary file. Lines outside the first graphics section are copied
// unchanged. That section is replaced by the current state, or appended when the file has none.
// Any open, read, write or rename failure returns false and leaves the file as it was.
bool zuGraphicsManager::SaveGraphicsSettings(const char* path) {
    if (!path || !*path) return false;
    // A settings file that exists but cannot be read is left alone: rewriting
    // it would lose the other sections.
    FILE* old = nullptr;
    if (zuFileIO::FileExists(path)) {
        old = zuFileIO::Open(path, "r");
        if (!old) return false;
    }
    const std::string target = win32::ResolvePathForWrite(path);
    const std::string temp = win32::ResolvePathForWrite("temp.cfg");
    FILE* out = temp.empty() ? nullptr : std::fopen(temp.c_str(), "w");
    if (!out || target.empty()) {
        if (out) std::fclose(out);
        if (old) std::fclose(old);
        return false;
    }
    std::string line;
    bool inSection = false, sawSection = false;
    auto copyLine = [&](const std::string& l) { SettingsText::WriteLine(out, l); };
    auto writeSection = [&]() {
        std::fprintf(out, "%s\n", kBeginGraphics);
        std::fprintf(out, "3DHardware=%d\n", m_Hardware3D ? 1 : 0);
        std::fprintf(out, "FullScreen=%d\n", m_FullScreen ? 1 : 0);
        // Both the plain and the 3D entries are written from the current display size, not from
        // the sizes read from the file.
        std::fprintf(out, "FSDisplayWidth=%d\n", m_CurrentWidth);
        std::fprintf(out, "FSDisplayHeight=%d\n", m_CurrentHeight);
        std::fprintf(out, "FS3DDisplayWidth=%d\n", m_CurrentWidth);
        std::fprintf(out, "FS3DDisplayHeight=%d\n", m_CurrentHeight);
        std::fprintf(out, "BitsPerPixel=%d\n", m_BitsPerPixel);
        std::fprintf(out, "GfxDetail=%d\n", m_GfxDetail);
        std::fprintf(out, "MagMinFiltering=%s\n", m_MagMinFiltering.c_str());
        std::fprintf(out, "EnableDepthStencil=%d\n", m_EnableDepthStencil ? 1 : 0);
        std::fprintf(out, "DepthStencilFormat=%s\n", m_DepthStencilFormat.c_str());
        // DisplayDriver is always written as Default, whatever value was read.
        std::fprintf(out, "DisplayDriver=Default\n");
        std::fprintf(out, "%s\n", kEndGraphics);
    };
    bool readError = false;
    if (old) {
        while (ReadLine(old, line)) {
            // Only the first begin marker is replaced; a later one is copied like any other line.
            // Lines after a begin marker with no end marker are not copied.
            if (!sawSection && Bare(line) == kBeginGraphics) {
                sawSection = inSection = true;
                writeSection();
                continue;
            }
            if (inSection) {
                if (Bare(line) == kEndGraphics) inSection = false;
                continue;
            }
            copyLine(line);
        }
        readError = std::ferror(old) != 0;
        std::fclose(old);
    }
    if (!sawSection) writeSection();
    // A read error on the old file fails the save, so a partly copied file never takes its place.
    bool written = !readError && std::ferror(out) == 0;
    // Closing flushes the buffered output, so a failed close can mean an incomplete temporary
    // file.
    written = (std::fclose(out) == 0) && written;
    // The temporary file replaces the old one only once it is complete.
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
