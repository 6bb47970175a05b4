// Reads one arbitrary "Game.cfg" as the game does at start-up (its own keys
// and the graphics manager's), rewrites it as the game does at shutdown, and
// checks that the rewrite reads back to the same game settings.
#include "FuzzSupport.h"

#include "game/Game.h"

#include <filesystem>
#include <string>

namespace {

std::string Settings(const Game& game) {
    return std::to_string(game.GetVisualEffects()) + " " + std::to_string(game.GetSoundVolume()) + " " +
           std::to_string(game.GetMusicVolume()) + " " + std::to_string(game.GetAnimalRatio()) + " " +
           game.GetHeightmapDir() + " " + game.GetTexturemapDir() + " " + game.GetDefaultCam();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static Game* game = [] {
        std::filesystem::current_path(fuzz::ScratchFolder());
        return new Game();
    }();
    fuzz::WriteBytes("Game.cfg", data, size);
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    graphics->LoadGraphicsSettings("Game.cfg");
    graphics->LoadFontSettings("Game.cfg");
    if (!game->LoadSettings("Game.cfg")) return 0;
    const std::string read = Settings(*game);
    if (!game->SaveSettings("Game.cfg")) return 0;
    graphics->SaveGraphicsSettings("Game.cfg");
    if (!game->LoadSettings("Game.cfg") || Settings(*game) != read) __builtin_trap();
    return 0;
}
