// Saving the game in progress into the player's folder, loading a saved game
// in place of the current world, and the choice of the player whose game
// goes on.
#include "game/Game.h"

#include "entities/AutoTaskManager.h"
#include "entities/EntityStructure.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/GameCamera.h"
#include "game/MessageTexts.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "game/PlayerViews.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/Win32.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "world/SpawnPoint.h"

#include <tinyxml.h>

#include <cstdio>
#include <vector>

namespace {

const char* const kForbiddenCharacters = "/\\?*\"<>|:";
const char* const kFreePlayPlayer = "Free Play Construction Company";

const char* const kCharactersMessage = MessageTexts::kFileCharacters;
const char* const kValidNameMessage = MessageTexts::kValidName;
const char* const kWriteProblemMessage = MessageTexts::kWriteProblem;
const char* const kLoadProblemMessage = MessageTexts::kLoadProblem;

// Makes the folder and every missing folder above it; true when it exists
// afterwards. Existing folders are matched whatever their spelling.
bool CreateFolderWithParents(const std::string& folder) {
    std::string path;
    size_t start = 0;
    while (start < folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string::npos) end = folder.size();
        path += folder.substr(start, end - start);
        // A folder planted as a link would take the saves outside.
        if (zuSafeFile::IsBehindLink(path)) return false;
        if (!zuFileIO::FileExists(path) && !CreateDirectoryA(path.c_str(), nullptr)) return false;
        path += '/';
        start = end + 1;
    }
    return zuFileIO::FileExists(folder);
}

// A saved game is played on its ground: its terrain must build from the
// heightmap and the sizes it names (an arena world stands on its model).
bool HasGround(TiXmlElement* root, const std::string& path) {
    TiXmlElement* element = zuFileIO::FindChildElement(root, "Terrain");
    if (!element) {
        std::string arena;
        if (zuFileIO::ReadStringChild("arena", root, arena) && !arena.empty()) return true;
        g_Log.Log("The saved game '%s' has no terrain.", path.c_str());
        return false;
    }
    std::string heightmap;
    float width = 0.0f, height = 0.0f, length = 0.0f;
    zuFileIO::ReadStringChild("heightmap", element, heightmap);
    zuFileIO::ReadFloatChild("width", element, width);
    zuFileIO::ReadFloatChild("height", element, height);
    zuFileIO::ReadFloatChild("length", element, length);
    // Whether the ground builds does not depend on its vertex lighting: the
    // probe skips the normals the loaded terrain works out again anyway.
    zuTerrain probe;
    if (probe.GenerateHeightMapVerts(heightmap, width, height, length, false) && probe.GetVertexCount() > 0)
        return true;
    g_Log.Log("The terrain of the saved game '%s' cannot be built (heightmap '%s', %g x %g).", path.c_str(),
              heightmap.c_str(), width, length);
    return false;
}

}  // namespace

int Game::CheckSaveName(const std::string& name) {
    if (name.find_first_of(kForbiddenCharacters) != std::string::npos) return SAVE_NAME_FORBIDDEN_CHARACTER;
    if (name.empty() || name.back() == '.' || name.back() == ' ') return SAVE_NAME_INVALID;
    // Only dots ends in a dot: caught above.
    for (char c : name) {
        const unsigned char code = static_cast<unsigned char>(c);
        if (code < 32 || code == 127) return SAVE_NAME_INVALID;
    }
    return SAVE_NAME_VALID;
}

std::string Game::GetPlayerFolder(const std::string& player) { return GetPlayersFolder() + player + "/"; }

std::string Game::GetDefaultSaveName() const {
    const AppWorld* world = dynamic_cast<const AppWorld*>(GetWorld());
    if (!world) return std::string();
    const std::string name = world->GetScenario() ? world->GetScenario()->GetName() : world->GetName();
    return name + ",  Day " + std::to_string(world->GetDayOfYear());
}

bool Game::DoSaveGame(bool saveState) {
    zuLogScope scope("Game::DoSaveGame");
    const std::string folder = GetPlayerFolder(m_PlayerName);
    GUIManager* gui = GUIManager::GetInstance();
    SaveGameView* window = FindGameWindow<SaveGameView>();
    if (window) {
        window->SetFolder(folder);
        window->SetShowPaths(false);
    }
    zuWorld* world = GetWorld();
    if (window) window->SetFileName(GetDefaultSaveName());

    // Whatever way the flow ends, the game goes on as it was before.
    const bool wasPaused = m_Paused;
    SetAppPauseState(true);
    const int result = window ? gui->DoModal(dynamic_cast<guiWindow*>(window), true) : 0;
    if (result == GUI_RESULT_OK) {
        const std::string name = window->GetFileName();
        const int check = CheckSaveName(name);
        if (check == SAVE_NAME_FORBIDDEN_CHARACTER) {
            gui->MessageBox(kCharactersMessage, "Game", GUI_RESULT_OK, 0);
            g_Log.Log("Failed to save log file due to invalid characters in file name.");
        } else if (check != SAVE_NAME_VALID) {
            gui->MessageBox(kValidNameMessage, "Game", GUI_RESULT_OK, 0);
            g_Log.Log("Failed to save log file due to invalid file name.");
        } else {
            // The world without its run-time state, beside the sample worlds;
            // a cancelled save writes nothing at all.
            if (world) world->SaveFile("resources/worlds/save.xml", false);
            SaveInPlayerFolder(folder, name, saveState);
        }
    }
    SetAppPauseState(wasPaused);
    return true;
}

void Game::SaveInPlayerFolder(const std::string& folder, const std::string& name, bool saveState) {
    GUIManager* gui = GUIManager::GetInstance();
    // A player name that is not one plain folder name has no folder to save in.
    bool written = CheckSaveName(m_PlayerName) == SAVE_NAME_VALID;
    if (written && !zuFileIO::FileExists(folder)) {
        g_Log.Log("Creating saved game directory '%s'.", folder.c_str());
        CreateFolderWithParents(folder);
    }
    const std::string base = folder + name;
    const std::string file = base + ".xml";
    bool asked = false;
    if (written) {
        SetSavedGameFileName(file);
        if (zuFileIO::FileExists(file)) {
            g_Log.Log("Found existing saved game with matching name.");
            asked = true;
            const std::string question = MessageTexts::OverwriteQuestion(name);
            if (gui->MessageBox(question, "Game", GUI_RESULT_YES | GUI_RESULT_NO, 1) != GUI_RESULT_YES) return;
        }
    }
    zuWorld* world = GetWorld();
    written = written && world;
    if (written) {
        g_Log.Log("Saving file.");
        std::vector<uint8_t> picture;
        if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) {
            graphics->Update(0.0f);
            graphics->CaptureScreenshot(GetHWnd(), picture);
        }
        Sleep(1000);
        ShowSavingDialog(true);
        // The save and its picture go to temporary files first and replace
        // the old pair only when both are complete: a kill or a full disk
        // leaves the earlier save as it was.
        zuSafeFile saved, shot;
        written = saved.Open(file) && world->WriteFile(saved.File(), saveState) && saved.Finish();
        if (written && !picture.empty())
            written = shot.Open(base + ".bmp") &&
                      std::fwrite(picture.data(), 1, picture.size(), shot.File()) == picture.size() && shot.Finish();
        written = written && saved.Replace();
        if (written && !picture.empty() && !shot.Replace())
            g_Log.Log(0x102, "Could not write screenshot %s", (base + ".bmp").c_str());
        ShowSavingDialog(false);
    }
    if (!written) {
        g_Log.Log("Unable to save file.");
        gui->MessageBox(kWriteProblemMessage, "Game", GUI_RESULT_OK, asked ? 1 : 0);
    }
}

bool Game::LoadGame(const std::string& path) {
    zuLogScope scope("Game::LoadGame");
    g_Log.Log("Loading saved game '%s'.", path.c_str());
    const bool wasPaused = m_Paused;
    SetAppPauseState(true);
    GUIManager* gui = GUIManager::GetInstance();
    HudPort* hud = GetHudPort();
    // Kept: the world that goes takes the application's HUD with it.
    guiWindow* hudWindow = hud ? m_HudWindow : nullptr;
    ShowLoadingDialog(true);
    // The loaded world's entities, their models and sounds name the same
    // files over and over until the world is started.
    const zuFileIO::ReadBatch batch;

    // The file is read before anything of the current game is let go: one
    // that cannot be read leaves the game as it was.
    TiXmlDocument document;
    TiXmlElement* root = zuWorld::ReadFile(path, document);
    if (!root || !HasGround(root, path)) {
        ShowLoadingDialog(false);
        g_Log.Log("Unable to load saved game '%s'.", path.c_str());
        if (gui) gui->MessageBox(kLoadProblemMessage, "Game", GUI_RESULT_OK, 1);
        SetAppPauseState(wasPaused);
        return false;
    }

    if (hud && hud->IsWorldActive()) {
        if (gui) gui->CloseWindow(hudWindow, GUI_RESULT_OK);
        hud->ActivateWorld(false, false);
    }
    // A world the HUD does not show goes as well: one game world at a time.
    if (GetWorld()) {
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals && decals->GetWorld() == GetWorld()) decals->SetWorld(nullptr);
        CleanupWorld();
        ClearOrderQueues();
    }
    // The old world took the HUD off the game as it went: the loaded world's
    // phasers, catalogue records and "GameWindow" state look for it while
    // they load, as they find it in a fresh game.
    if (hud) SetHudWindow(hudWindow);
    SetSavedGameFileName(path);
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->Reset();

    AppWorld* world = new AppWorld();
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    // The markers and roads of the saved game find their world as they load.
    if (decals) decals->SetWorld(world);
    world->Load(root, true);
    if (hud) hud->SetWorld(world);
    world->SetWorkerSpawnPoint(dynamic_cast<zuSpawnPoint*>(world->FindEntityByName("WorkerSpawnPoint")));
    SetWorld(world);
    if (hud) SetHudWindow(hudWindow);
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->AddTopLevelObject(world, true);
    // The decal groups hold the loaded world's markers and roads by now; the
    // old world's left them as they went.
    world->InitializeEntities();
    if (hud) {
        hud->ActivateWorld(true, false);
        hud->ResolveSelection();
    }
    for (GameEntity* entity : m_GameEntities)
        if (entity && entity->HasKind(EntityStructure::KIND_STRUCTURE))
            if (EntityStructure* structure = dynamic_cast<EntityStructure*>(entity)) structure->ReapplyDecal();
    ShowLoadingDialog(false);
    if (gui && hud) {
        gui->ShowWindow(hudWindow);
        gui->BringToFront(hudWindow);
    }
    if (AutoTaskManager* tasks = AutoTaskManager::GetInstance()) tasks->Clear();
    // The loaded game runs, whatever menu paused the one before it.
    SetAppPauseState(false);
    return true;
}

bool Game::DoLoadGame(int) {
    zuLogScope scope("Game::DoLoadGame");
    GUIManager* gui = GUIManager::GetInstance();
    LoadGameView* window = FindGameWindow<LoadGameView>();
    guiWindow* loadWindow = dynamic_cast<guiWindow*>(window);
    const bool wasPaused = m_Paused;
    SetAppPauseState(true);
    if (!loadWindow || gui->DoModal(loadWindow, true) != GUI_RESULT_OK) {
        g_Log.Log("No game was loaded.");
        SetAppPauseState(wasPaused);
        return false;
    }
    HudPort* hud = GetHudPort();
    if (hud && hud->IsWorldActive()) {
        g_Log.Log("Game is in progress.");
        const int answer = gui->MessageBox(MessageTexts::kLoseProgress, MessageTexts::kLoseProgressCaption,
                                           GUI_RESULT_YES | GUI_RESULT_NO, 1);
        if (answer != GUI_RESULT_YES) {
            g_Log.Log("Player opted not to lose current progress.");
            SetAppPauseState(wasPaused);
            return false;
        }
    }
    const std::string player = window->GetSelectedPlayer();
    if (player.empty()) {
        SetAppPauseState(wasPaused);
        return false;
    }
    // The player's name names the folder of the saved games.
    if (CheckSaveName(player) != SAVE_NAME_VALID) {
        g_Log.Log("The player name '%s' is not a valid folder name.", player.c_str());
        SetAppPauseState(wasPaused);
        return false;
    }
    SetGameType(player == kFreePlayPlayer ? GAMETYPE_FREEPLAY : GAMETYPE_CAREER);
    if (PlayerStatusView* status = FindGameWindow<PlayerStatusView>()) {
        status->SetPlayer(player);
        guiWindow* statusWindow = dynamic_cast<guiWindow*>(status);
        gui->SwitchWindows(statusWindow, loadWindow, GUI_RESULT_OK, false);
        gui->BringToFront(statusWindow);
    }
    g_Log.Log("Game Loaded.");
    return true;
}
