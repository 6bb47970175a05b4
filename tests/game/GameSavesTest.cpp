// Saving a game into the player's folder and loading it back, on a game of
// the test's own with its save, load and player-status windows; a scripted
// modal pump answers the windows and message boxes.
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kCharactersMessage =
    "<text font bar16m color 1 1 1 1>A file cannot contain any of the following characters:\n"
    " / \\ ? * \" < > | : </text>";
const char* const kValidNameMessage = "<text font bar16m color 1 1 1 1>You must enter a valid name.</text>";

class GameSaves : public ::testing::Test {
protected:
    GameSaves() : cwd(dir.Path()) {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        fs::create_directories("resources/worlds");
        saveWindow = Add(new SaveGameWindow("UI/qor_savegame.zub"));
        loadWindow = Add(new LoadGameWindow("UI/qor_loadgame.zub"));
        statusWindow = Add(new PlayerStatusWindow("UI/qor_player_status.zub"));
        hud = Add(new GameHudWindow("UI/qor_hud.zub"));
        game.SetHudWindow(hud);
        game.SetPlayerName("Bob");
        gui->SetModalCallback([this] { return Answer(); });
    }
    ~GameSaves() override {
        game.CleanupWorld();
        gui->SetModalCallback(nullptr);
        gui.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }

    template <class W>
    W* Add(W* window) {
        gui->AddWindow(window);
        gui->CloseWindow(window, GUI_RESULT_OK);
        return window;
    }

    // The player's answers, one modal pass each: the message box first,
    // then the save window, then the load window.
    bool Answer() {
        auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        if (box && box->IsVisible()) {
            boxTexts.push_back(box->GetTextBox()->GetMarkup());
            boxCaptions.push_back(box->GetCaptionBar()->GetText());
            const int answer = boxAnswers.empty() ? GUI_RESULT_OK : boxAnswers.front();
            if (!boxAnswers.empty()) boxAnswers.pop_front();
            gui->CloseWindow(box, answer);
            return true;
        }
        if (saveWindow->IsVisible()) {
            offeredName = saveWindow->GetFileName();
            saveWindow->SetFileName(saveName);
            gui->CloseWindow(saveWindow, saveResult);
            return true;
        }
        if (loadWindow->IsVisible()) {
            loadWindow->SetSelectedPlayer(loadPlayer);
            gui->CloseWindow(loadWindow, loadResult);
            return true;
        }
        return false;
    }

    // A world on screen as a game shows it.
    AppWorld* StartWorld(const std::string& name = "Quarry Flats") {
        AppWorld* world = new AppWorld();
        world->SetName(name);
        game.SetWorld(world);
        hud->SetWorld(world);
        return world;
    }

    // Saves under the name with the given answers to the save window.
    void Save(const std::string& name, int result = GUI_RESULT_OK) {
        saveName = name;
        saveResult = result;
        game.DoSaveGame(true);
    }

    TempDir dir;
    ScopedWorkingDir cwd;
    SingletonSlotGuard<zuApp> keepGame;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    Game game;
    SaveGameWindow* saveWindow = nullptr;
    LoadGameWindow* loadWindow = nullptr;
    PlayerStatusWindow* statusWindow = nullptr;
    GameHudWindow* hud = nullptr;

    std::string saveName;
    int saveResult = GUI_RESULT_OK;
    std::string offeredName;
    std::string loadPlayer;
    int loadResult = GUI_RESULT_OK;
    std::deque<int> boxAnswers;
    std::vector<std::string> boxTexts;
    std::vector<std::string> boxCaptions;
};

// The save window is offered the player's folder and the scenario's name
// with the day of the game year; a world without a scenario offers its own
// name.
TEST_F(GameSaves, TheDefaultNameIsTheScenarioAndTheDayOfTheYear) {
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(11 * 60 + 30);
    ASSERT_EQ(world->GetDayOfYear(), 12);
    Save("", GUI_RESULT_CANCEL);
    EXPECT_EQ(offeredName, "Quarry Flats,  Day 12");
    EXPECT_EQ(saveWindow->GetFolder(), "Data/Players/Bob/");
    EXPECT_FALSE(saveWindow->GetShowPaths());

    TiXmlElement element("Scenario");
    zuFileIO::AddTextElement(&element, "name", "Quarry");
    Scenario scenario;
    ASSERT_TRUE(scenario.ParseXML(&element, false));
    world->SetScenario(&scenario);
    Save("", GUI_RESULT_CANCEL);
    EXPECT_EQ(offeredName, "Quarry,  Day 12");
    world->SetScenario(nullptr);
}

// A name that is not one plain file name is refused with its message before
// anything is written; the paused game goes on.
TEST_F(GameSaves, NamesThatAreNotOnePlainFileNameAreRefused) {
    const struct {
        const char* name;
        const char* message;
        const char* logged;
    } cases[] = {
        {"Day: 3", kCharactersMessage, "Failed to save log file due to invalid characters in file name."},
        {"../Alice/x", kCharactersMessage, "Failed to save log file due to invalid characters in file name."},
        {"a\\b", kCharactersMessage, "Failed to save log file due to invalid characters in file name."},
        {"", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {".", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {"..", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {"a.", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {"a ", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {"a\tb", kValidNameMessage, "Failed to save log file due to invalid file name."},
        {"bell\x07", kValidNameMessage, "Failed to save log file due to invalid file name."},
    };
    StartWorld();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        boxTexts.clear();
        boxCaptions.clear();
        Save(c.name);
        ASSERT_EQ(boxTexts.size(), 1u);
        EXPECT_EQ(boxTexts[0], c.message);
        EXPECT_EQ(boxCaptions[0], "Game");
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        EXPECT_FALSE(fs::exists("Data"));
        EXPECT_FALSE(game.IsAppPaused());
        EXPECT_FALSE(game.GetWorld()->IsPaused());
    }
}

// The first save makes the player's folder, "Data/Players" with it; a second
// save under that name asks first, and No leaves the file and its picture as
// they were, while Yes writes the save again.
TEST_F(GameSaves, ASaveMakesTheFolderAndOverwritingAsksFirst) {
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(100.0f);
    LogCapture log;
    Save("Morning");
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_NE(log.Text().find("Creating saved game directory 'Data/Players/Bob/'."), std::string::npos);
    const std::string file = "Data/Players/Bob/Morning.xml";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(game.GetSavedGameFileName(), file);
    EXPECT_FALSE(game.IsAppPaused());

    WriteFileText("Data/Players/Bob/Morning.bmp", "the old picture");
    const std::string first = ReadFileText(file);
    world->SetSecondsPlayed(200.0f);
    boxAnswers = {GUI_RESULT_NO};
    Save("Morning");
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0],
              "<text font bar16m color 1 1 1 1>Do you wish to overwrite the existing save game file - Morning?</text>");
    EXPECT_NE(log.Text().find("Found existing saved game with matching name."), std::string::npos);
    EXPECT_EQ(ReadFileText(file), first);
    EXPECT_EQ(ReadFileText("Data/Players/Bob/Morning.bmp"), "the old picture");
    EXPECT_FALSE(game.IsAppPaused());

    boxAnswers = {GUI_RESULT_YES};
    Save("Morning");
    EXPECT_NE(ReadFileText(file), first);
    EXPECT_NE(ReadFileText(file).find("<secondsPlayed>200"), std::string::npos);
    EXPECT_FALSE(game.IsAppPaused());
}

// Every spelling of the players' folder names the one folder already there.
TEST_F(GameSaves, AnExistingPlayersFolderIsUsedWhateverItsSpelling) {
    fs::create_directories("data/players/bob");
    StartWorld();
    Save("Noon");
    EXPECT_TRUE(fs::exists("data/players/bob/Noon.xml"));
    EXPECT_FALSE(fs::exists("Data"));
    EXPECT_TRUE(game.LoadGame("DATA/Players/BOB/noon.xml"));
    // A game loaded from the paused menus runs.
    game.SetAppPauseState(true);
    EXPECT_TRUE(game.LoadGame("data/players/Bob/Noon.xml"));
    EXPECT_FALSE(game.IsAppPaused());
}

// The world without run-time state is written each time the save window
// opens, a cancelled save included; cancelling writes nothing else.
TEST_F(GameSaves, OpeningTheSaveWindowRewritesTheStatelessWorldFile) {
    StartWorld();
    for (int round = 0; round < 2; ++round) {
        WriteFileText("resources/worlds/save.xml", "stale");
        Save("Evening", GUI_RESULT_CANCEL);
        const std::string written = ReadFileText("resources/worlds/save.xml");
        EXPECT_NE(written.find("<World>"), std::string::npos);
        EXPECT_EQ(written.find("secondsPlayed"), std::string::npos);
        EXPECT_FALSE(fs::exists("Data"));
        EXPECT_FALSE(game.IsAppPaused());
    }
    // A game paused before the save stays paused after it.
    game.SetAppPauseState(true);
    Save("Evening", GUI_RESULT_CANCEL);
    EXPECT_TRUE(game.IsAppPaused());
}

// A player name that cannot be a folder name has nowhere to save.
TEST_F(GameSaves, APlayerNameThatIsNoFolderNameSavesNothing) {
    StartWorld();
    for (const char* player : {"", "..", "../Bob", "Bob."}) {
        SCOPED_TRACE(player);
        game.SetPlayerName(player);
        boxTexts.clear();
        Save("Morning");
        ASSERT_EQ(boxTexts.size(), 1u);
        EXPECT_EQ(boxTexts[0], "<text font bar16m color 1 1 1 1>There was a problem writing to the file.</text>");
        EXPECT_FALSE(fs::exists("Data"));
        EXPECT_FALSE(fs::exists("Morning.xml"));
        EXPECT_FALSE(game.IsAppPaused());
    }
}

// The load window's player decides the game type; the player status window
// is given that player.
TEST_F(GameSaves, ChoosingAPlayerSetsTheGameTypeAndShowsThePlayersStatus) {
    const struct {
        const char* player;
        int type;
    } cases[] = {{"Free Play Construction Company", GAMETYPE_FREEPLAY}, {"Bob", GAMETYPE_CAREER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        LogCapture log;
        game.SetGameType(GAMETYPE_MENUS);
        loadPlayer = c.player;
        EXPECT_TRUE(game.DoLoadGame(0));
        EXPECT_EQ(game.GetGameType(), c.type);
        EXPECT_EQ(statusWindow->GetPlayerName(), c.player);
        EXPECT_EQ(statusWindow->GetSaveFolder(), std::string("Data/Players/") + c.player + "/");
        EXPECT_TRUE(statusWindow->IsVisible());
        EXPECT_FALSE(loadWindow->IsVisible());
        EXPECT_NE(log.Text().find("Game Loaded."), std::string::npos);
        // The game stays paused under the player's status until a saved
        // game is loaded from there.
        EXPECT_TRUE(game.IsAppPaused());
        gui->CloseWindow(statusWindow, GUI_RESULT_OK);
        game.SetAppPauseState(false);
    }

    // Cancelled: nothing changes and the game goes on.
    LogCapture log;
    loadResult = GUI_RESULT_CANCEL;
    EXPECT_FALSE(game.DoLoadGame(0));
    EXPECT_NE(log.Text().find("No game was loaded."), std::string::npos);
    EXPECT_FALSE(game.IsAppPaused());

    // With a game on screen the player is asked; No keeps the game, paused
    // under the menu it came from.
    StartWorld();
    loadResult = GUI_RESULT_OK;
    loadPlayer = "Alice";
    boxAnswers = {GUI_RESULT_NO};
    boxTexts.clear();
    EXPECT_FALSE(game.DoLoadGame(0));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxCaptions.back(), "Lose Unsaved Progress?");
    EXPECT_EQ(boxTexts[0],
              "<text font bar16m color 1 1 1 1>Continuing will lose all unsaved progress...\n\nContinue?");
    EXPECT_NE(log.Text().find("Player opted not to lose current progress."), std::string::npos);
    EXPECT_EQ(game.GetGameType(), GAMETYPE_CAREER);
    EXPECT_EQ(statusWindow->GetPlayerName(), "Bob");
    EXPECT_TRUE(game.IsAppPaused());
    game.SetAppPauseState(false);

    // A listed name that is no folder name is not taken.
    loadPlayer = "..";
    boxAnswers = {GUI_RESULT_YES};
    EXPECT_FALSE(game.DoLoadGame(0));
    EXPECT_EQ(statusWindow->GetPlayerName(), "Bob");
}

// A saved game comes back in place of the world on screen, with its clock,
// difficulty and money.
TEST_F(GameSaves, ALoadedGameReplacesTheWorldOnScreen) {
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(321.0f);
    world->SetDifficulty("Hard");
    FinanceManager::GetInstance()->AddToBalance(1234.0f);
    Save("Lunch");
    const std::string file = "Data/Players/Bob/Lunch.xml";
    ASSERT_TRUE(fs::exists(file));

    world->SetSecondsPlayed(999.0f);
    FinanceManager::GetInstance()->AddToBalance(-34.0f);
    LogCapture log;
    EXPECT_TRUE(game.LoadGame(file));
    AppWorld* loaded = dynamic_cast<AppWorld*>(game.GetWorld());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetSecondsPlayed(), 321.0f);
    EXPECT_EQ(loaded->GetDifficulty(), "Hard");
    EXPECT_EQ(loaded->GetName(), "Quarry Flats");
    EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 1234.0f);
    EXPECT_EQ(hud->GetWorld(), loaded);
    EXPECT_EQ(game.GetHudWindow(), hud);
    EXPECT_EQ(game.GetSavedGameFileName(), file);
    EXPECT_TRUE(hud->IsVisible());
    EXPECT_FALSE(game.IsAppPaused());
    EXPECT_NE(log.Text().find("Loading saved game 'Data/Players/Bob/Lunch.xml'."), std::string::npos);
}

// A saved game that cannot be read is reported and the game keeps the world,
// the money and the HUD it had.
TEST_F(GameSaves, AFailedLoadIsReportedAndKeepsTheWorld) {
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(77.0f);
    FinanceManager::GetInstance()->AddToBalance(500.0f);
    fs::create_directories("Data/Players/Bob");
    WriteFileText("Data/Players/Bob/Broken.xml", "<World><name>cut sh");
    WriteFileText("Data/Players/Bob/Other.xml", "<Scenario><name>Not a world</name></Scenario>");
    for (const char* file : {"Data/Players/Bob/Missing.xml", "Data/Players/Bob/Broken.xml",
                             "Data/Players/Bob/Other.xml"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        boxTexts.clear();
        EXPECT_FALSE(game.LoadGame(file));
        ASSERT_EQ(boxTexts.size(), 1u);
        EXPECT_EQ(boxTexts[0], "<text font bar16m color 1 1 1 1>The saved game could not be loaded.</text>");
        EXPECT_EQ(boxCaptions.back(), "Game");
        EXPECT_NE(log.Text().find("Unable to load saved game"), std::string::npos);
        EXPECT_EQ(game.GetWorld(), world);
        EXPECT_EQ(hud->GetWorld(), world);
        EXPECT_EQ(game.GetHudWindow(), hud);
        EXPECT_FLOAT_EQ(world->GetSecondsPlayed(), 77.0f);
        EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 500.0f);
        EXPECT_FALSE(game.IsAppPaused());
    }
}

}  // namespace
