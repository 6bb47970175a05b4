// The game's section of the settings file, and the setters the options
// screens change the sound and effect settings through.
#include "game/Game.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/SettingsText.h"
#include "framework/sound/SoundWizard.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "gui/GUIManager.h"
#include "platform/d3d9/D3D9.h"
#include "platform/win32/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kBeginGame = "[Begin Game Config]";
const char* const kEndGame = "[End Game Config]";
const char* const kTempFile = "temp.cfg";
const char* const kSeparators = " ,=\n";
// The quietest volume, as the sound device takes it.
const int kSilentVolume = -10000;
// A settings line holds at most 255 characters; a longer one is read in
// pieces, each piece as a line.
const size_t kLinePiece = 255;

using SettingsText::Bare;
using SettingsText::ReadLine;

std::string NextToken(const std::string& text, size_t& pos) { return SettingsText::NextToken(text, pos, kSeparators); }

// Leading digits as the C library reads them; no digits read as 0, and a
// number beyond an int is held at its end.
int ToInt(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The highest level up to the requested one that the device's shader
// version runs (1 "1.1", 2 "1.4", 3 "2.0"); 0 for a request outside 1..3.
int CapShaderLevel(int requested, DWORD version) {
    version &= 0xFFFF;
    if (requested == 3) {
        if (version >= 0x0200) return 3;
        requested = 2;
    }
    if (requested == 2) {
        if (version >= 0x0104) return 2;
        requested = 1;
    }
    if (requested == 1 && version >= 0x0101) return 1;
    return 0;
}

D3DCAPS9 DeviceCaps() {
    D3DCAPS9 caps{};
    if (IDirect3DDevice9* device = zuGraphicsManager::GetDevice()) device->GetDeviceCaps(&caps);
    return caps;
}

}  // namespace

bool Game::LoadSettings(const std::string& fileName) {
    zuLogScope scope("Game::LoadSettings");
    if (fileName.empty() || !zuFileIO::FileExists(fileName)) return false;
    FILE* file = zuFileIO::Open(fileName.c_str(), "r");
    if (!file) return false;
    std::string line;
    bool found = false;
    while (ReadLine(file, line))
        if (Bare(line) == kBeginGame) {
            found = true;
            break;
        }
    if (!found) {
        g_Log.Log("Unable to locate start of application settings.");
        std::fclose(file);
        return false;
    }
    while (ReadLine(file, line) && Bare(line) != kEndGame) {
        const std::string bare = Bare(line);
        for (size_t at = 0; at < bare.size() || at == 0; at += kLinePiece)
            ParseSettingsLine(bare.substr(at, kLinePiece).c_str());
    }
    std::fclose(file);
    return true;
}

void Game::ParseSettingsLine(const char* text) {
    if (!text) return;
    const std::string line = text;
    size_t pos = 0;
    const std::string key = NextToken(line, pos);
    if (key.empty()) return;
    const std::string value = NextToken(line, pos);
    const bool hasValue = !value.empty();
    const int number = hasValue ? ToInt(value) : 0;

    // The shader levels are the only keys that count a missing value as 0.
    if (key == "PixelShaderEffects") {
        m_PixelShaderLevel = static_cast<PIXELSHADER_EFFECTS>(CapShaderLevel(number, DeviceCaps().PixelShaderVersion));
        return;
    }
    if (key == "VertexShaderEffects") {
        m_VertexShaderLevel = static_cast<VERTEXSHADER_EFFECTS>(CapShaderLevel(number, DeviceCaps().VertexShaderVersion));
        return;
    }
    if (!hasValue) return;

    // A number the game cannot use gives the key's default, with a line
    // naming it; the default is what the next save writes.
    auto ranged = [&](int& target, int low, int high, int fallback) {
        if (number >= low && number <= high) {
            target = number;
            return;
        }
        g_Log.Log("Game setting '%s=%s' in Game.cfg cannot be used; the default %d is taken.", key.c_str(),
                  value.c_str(), fallback);
        target = fallback;
    };
    // The level read here is only stored: the render states follow changes
    // made through SetVisualEffects.
    if (key == "VisualEffects") ranged(m_VisualEffects, VISUAL_EFFECTS_LOW, VISUAL_EFFECTS_HIGH, VISUAL_EFFECTS_HIGH);
    // Volumes are attenuations in hundredths of a decibel.
    else if (key == "SoundVolume") ranged(m_SoundVolume, kSilentVolume, 0, 0);
    else if (key == "MusicVolume") ranged(m_MusicVolume, kSilentVolume, 0, 0);
    else if (key == "MusicMuted") {
        if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->SetMusicMuted(number != 0);
    } else if (key == "InterfaceMusicMuted") m_InterfaceMusicMuted = number != 0;
    else if (key == "DefaultCam") m_DefaultCam = value[0];
    else if (key == "SoundMuted") {
        if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->SetSoundMuted(number != 0);
    } else if (key == "Console") m_Console = number != 0;
    else if (key == "HeightmapDir") m_HeightmapDir = value;
    else if (key == "TexturemapDir") m_TexturemapDir = value;
    else if (key == "AnimalRatio") m_AnimalRatio = number;
    else if (key == "ShowTooltips") {
        if (GUIManager* gui = GUIManager::GetInstance()) gui->SetShowTooltips(number != 0);
    } else if (key == "ShowHints") SetShowHints(number != 0);
    // -1 switches the crash handler off; the levels are single digits.
    else if (key == "DebugLevel") ranged(m_DebugLevel, -1, 9, 0);
}

bool Game::SaveSettings(const std::string& fileName) {
    zuLogScope scope("Game::SaveSettings");
    if (fileName.empty()) {
        g_Log.Log("Unable to save settings. Invalid file name.");
        return false;
    }
    // A settings file that exists but cannot be read is left alone: rewriting
    // it would lose the other sections.
    FILE* old = nullptr;
    if (zuFileIO::FileExists(fileName)) {
        old = zuFileIO::Open(fileName.c_str(), "r");
        if (!old) return false;
    }
    const std::string target = win32::ResolvePathForWrite(fileName);
    const std::string temp = win32::ResolvePathForWrite(kTempFile);
    FILE* out = temp.empty() || target.empty() ? nullptr : std::fopen(temp.c_str(), "w");
    if (!out) {
        if (old) std::fclose(old);
        g_Log.Log("Unable to save settings. File read-only?");
        return false;
    }

    std::string line;
    bool readError = false;
    bool sawSection = false;
    if (old) {
        while (ReadLine(old, line)) {
            if (Bare(line) == kBeginGame) {
                sawSection = true;
                break;
            }
            SettingsText::WriteLine(out, line);
        }
    }

    SoundWizard* wizard = SoundWizard::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    std::fprintf(out, "%s\n", kBeginGame);
    std::fprintf(out, "VisualEffects=%d\n", m_VisualEffects);
    std::fprintf(out, "PixelShaderEffects=%d\n", static_cast<int>(m_PixelShaderLevel));
    std::fprintf(out, "VertexShaderEffects=%d\n", static_cast<int>(m_VertexShaderLevel));
    std::fprintf(out, "SoundVolume=%d\n", m_SoundVolume);
    std::fprintf(out, "MusicVolume=%d\n", m_MusicVolume);
    std::fprintf(out, "MusicMuted=%d\n", wizard && wizard->IsMusicMuted() ? 1 : 0);
    std::fprintf(out, "InterfaceMusicMuted=%d\n", m_InterfaceMusicMuted ? 1 : 0);
    std::fprintf(out, "DefaultCam=%c\n", m_DefaultCam);
    std::fprintf(out, "SoundMuted=%d\n", wizard && wizard->IsSoundMuted() ? 1 : 0);
    std::fprintf(out, "Console=%d\n", m_Console ? 1 : 0);
    std::fprintf(out, "HeightmapDir=%s\n", m_HeightmapDir.c_str());
    std::fprintf(out, "TexturemapDir=%s\n", m_TexturemapDir.c_str());
    std::fprintf(out, "AnimalRatio=%d\n", m_AnimalRatio);
    std::fprintf(out, "ShowTooltips=%d\n", gui && gui->GetShowTooltips() ? 1 : 0);
    std::fprintf(out, "ShowHints=%d\n", GetShowHints() ? 1 : 0);
    // The player's debug level stays across a rewrite.
    std::fprintf(out, "DebugLevel=%d\n", m_DebugLevel);
    std::fprintf(out, "%s\n", kEndGame);

    if (old) {
        if (sawSection)
            while (ReadLine(old, line) && Bare(line) != kEndGame) {
            }
        while (ReadLine(old, line)) SettingsText::WriteLine(out, line);
        readError = std::ferror(old) != 0;
        std::fclose(old);
    }

    // The temporary file replaces the old one only once it is complete, so a
    // full disk or a failed write never costs the player the settings file.
    bool written = !readError && std::fflush(out) == 0 && std::ferror(out) == 0;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        g_Log.Log("Unable to save settings. File read-only?");
        return false;
    }
    g_Log.Log("Settings saved to '%s'.", fileName.c_str());
    return true;
}

bool Game::SaveAllSettings() {
    bool saved = SaveSettings("Game.cfg");
    if (m_GraphicsManager) saved = m_GraphicsManager->SaveGraphicsSettings("Game.cfg") && saved;
    return saved;
}

void Game::SetSoundVolume(int volume) {
    zuLogScope scope("Game::SetSoundVolume");
    g_Log.Log("Changing sound volume from %d to %d.", m_SoundVolume, volume);
    m_SoundVolume = volume;
    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->SetSoundVolume(volume);
}

void Game::SetMusicVolume(int volume) {
    zuLogScope scope("Game::SetMusicVolume");
    g_Log.Log("Changing music volume from %d to %d.", m_MusicVolume, volume);
    m_MusicVolume = volume;
    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->SetMusicVolume(volume);
}

void Game::SetVisualEffects(int level) {
    zuLogScope scope("Game::SetVisualEffects");
    g_Log.Log("Changing visual effect level from %d to %d.", m_VisualEffects, level);
    m_VisualEffects = level;
    zuRenderState::SetLowVisualEffects(level == VISUAL_EFFECTS_LOW);
}

void Game::ApplyVolumes() {
    if (SoundWizard* wizard = SoundWizard::GetInstance()) {
        wizard->SetSoundVolume(m_SoundVolume);
        wizard->SetMusicVolume(m_MusicVolume);
    }
}
