// Saving a game into the player's folder and loading it back, on a game of
// the test's own with its save, load and player-status windows; a scripted
// modal pump answers the windows and message boxes.
#include "framework/FileIO.h"
#include "framework/SafeFile.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "terrain/Terrain.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/gdi/Gdi.h"
#include "gui/layout/ListBox.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <csignal>
#include <algorithm>
#include <deque>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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

// A world document on the sample site's heightmap with the given width.
std::string GroundWorld(const std::string& width) {
    return "<World><Terrain><heightmap>" GAME_CONTENT_DIR "/resources/worlds/heightmap/samplesite.tga</heightmap>"
           "<width>" + width + "</width><length>512</length><height>40</height></Terrain></World>";
}

class GameSaves : public ::testing::Test {
protected:
    GameSaves() : cwd(dir.Path()) {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        fs::create_directories("resources/worlds");
        // The game's own windows, with their lists and name box.
        saveWindow = Add(new SaveGameWindow(GAME_CONTENT_DIR "/ui/qor_savegame.zub"));
        loadWindow = Add(new LoadGameWindow(GAME_CONTENT_DIR "/ui/qor_loadgame.zub"));
        statusWindow = Add(new PlayerStatusWindow(GAME_CONTENT_DIR "/ui/qor_player_status.zub"));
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
            guiListBox* list = loadWindow->GetPlayerList();
            if (!list) return false;
            list->Clear();
            if (!loadPlayer.empty()) list->AddItem(loadPlayer, zu::any());
            list->SelectByText(loadPlayer);
            if (loadResult == GUI_RESULT_OK)
                loadWindow->OnSelectPlayer();
            else
                gui->CloseWindow(loadWindow, loadResult);
            return true;
        }
        return false;
    }

    // A world on screen as a game shows it, on the sample site's ground.
    AppWorld* StartWorld(const std::string& name = "Quarry Flats") {
        AppWorld* world = new AppWorld();
        TiXmlDocument document;
        document.Parse(GroundWorld("512").c_str());
        world->Load(document.RootElement(), false);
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

// The world without run-time state is written beside the sample worlds when
// the player saves; cancelling the save window writes nothing at all.
TEST_F(GameSaves, OnlyASaveRewritesTheStatelessWorldFile) {
    StartWorld();
    WriteFileText("resources/worlds/save.xml", "stale");
    Save("Evening", GUI_RESULT_CANCEL);
    EXPECT_EQ(ReadFileText("resources/worlds/save.xml"), "stale");
    EXPECT_FALSE(fs::exists("Data"));
    EXPECT_FALSE(game.IsAppPaused());
    // A game paused before the save stays paused after it.
    game.SetAppPauseState(true);
    Save("Evening", GUI_RESULT_CANCEL);
    EXPECT_TRUE(game.IsAppPaused());
    game.SetAppPauseState(false);

    Save("Evening");
    const std::string written = ReadFileText("resources/worlds/save.xml");
    EXPECT_NE(written.find("<World>"), std::string::npos);
    EXPECT_EQ(written.find("secondsPlayed"), std::string::npos);
    EXPECT_TRUE(fs::exists("Data/Players/Bob/Evening.xml"));
}

// A window of the game's whose screen the saves' pictures copy.
struct GameScreen {
    explicit GameScreen(Game& game) : game(game), window(CreateTestWindow(64, 48)) {
        game.SetHWnd(window);
        gdi::SetScreenSource([](int& w, int& h, std::vector<uint32_t>& argb) {
            w = 64;
            h = 48;
            argb.assign(static_cast<size_t>(w) * h, 0xFF336699u);
            return true;
        });
    }
    ~GameScreen() {
        gdi::SetScreenSource(nullptr);
        game.SetHWnd(nullptr);
        if (window) DestroyWindow(window);
    }
    Game& game;
    HWND window;
};

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Under a file-size limit too small for the new save, neither an older save
// of that name (smaller or larger than the new one) nor its picture is
// touched, nothing new or temporary is left, and the player is told.
TEST_F(GameSaves, ASaveCutShortByAFileSizeLimitKeepsTheOldPair) {
    GameScreen screen(game);
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(100.0f);
    // The new save's size, measured by a save the limit does not touch.
    Save("Probe");
    const auto probeSize = fs::file_size("Data/Players/Bob/Probe.xml");
    ASSERT_TRUE(fs::exists("Data/Players/Bob/Probe.bmp"));
    ASSERT_GT(fs::file_size("Data/Players/Bob/Probe.bmp"), 1000u);
    fs::remove("Data/Players/Bob/Probe.xml");
    fs::remove("Data/Players/Bob/Probe.bmp");
    const rlim_t limit = 600;
    ASSERT_GT(probeSize, limit);

    const struct {
        const char* name;
        size_t oldSize;  // 0: no older save
    } cases[] = {{"smaller", 100}, {"larger", static_cast<size_t>(probeSize) + 5000}, {"absent", 0}};
    std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("Data/Players/Bob/") + c.name + ".xml";
        const std::string picture = std::string("Data/Players/Bob/") + c.name + ".bmp";
        const std::string oldSave = "<World>" + std::string(c.oldSize, 'x') + "</World>";
        const std::string oldPicture(c.oldSize, 'p');
        if (c.oldSize) {
            WriteFileText(file, oldSave);
            WriteFileText(picture, oldPicture);
        }
        const std::vector<std::string> before = Listing("Data/Players/Bob");
        boxTexts.clear();
        boxAnswers = {GUI_RESULT_YES};
        LogCapture log;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        Save(c.name);
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(Listing("Data/Players/Bob"), before);
        if (c.oldSize) {
            EXPECT_EQ(ReadFileText(file), oldSave);
            EXPECT_EQ(ReadFileText(picture), oldPicture);
        }
        ASSERT_FALSE(boxTexts.empty());
        EXPECT_EQ(boxTexts.back(), "<text font bar16m color 1 1 1 1>There was a problem writing to the file.</text>");
        EXPECT_NE(log.Text().find("Unable to save file."), std::string::npos);
        EXPECT_FALSE(game.IsAppPaused());
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

// Links planted in the player's folder never take a write outside: the file they point at stays as it was and the save is
// refused; the world file beside the sample worlds is not written through a
// link either.
TEST_F(GameSaves, LinksPlantedInThePlayersFolderAreNotWrittenThrough) {
    GameScreen screen(game);
    StartWorld();
    fs::create_directories("outside");
    WriteFileText("outside/victim.txt", "untouched");
    fs::create_directories("Data/Players/Bob");
    const struct {
        const char* name;
        const char* link;
        const char* target;
    } cases[] = {
        {"save", "Data/Players/Bob/Evening.xml", "../../../outside/victim.txt"},
        {"screenshot", "Data/Players/Bob/Evening.bmp", "../../../outside/victim.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.target, c.link);
        game.SetPlayerName("Bob");
        boxTexts.clear();
        boxAnswers = {GUI_RESULT_YES};
        Save("Evening");
        EXPECT_EQ(ReadFileText("outside/victim.txt"), "untouched");
        EXPECT_EQ(Listing("outside"), std::vector<std::string>{"victim.txt"});
        ASSERT_FALSE(boxTexts.empty());
        EXPECT_EQ(boxTexts.back(), "<text font bar16m color 1 1 1 1>There was a problem writing to the file.</text>");
        fs::remove(c.link);
        fs::remove("Data/Players/Bob/Evening.xml");
        fs::remove("Data/Players/Bob/Evening.bmp");
    }
    fs::remove("resources/worlds/save.xml");
    fs::create_symlink("../../outside/victim.txt", "resources/worlds/save.xml");
    game.SetPlayerName("Bob");
    Save("Evening");
    EXPECT_EQ(ReadFileText("outside/victim.txt"), "untouched");
    EXPECT_TRUE(fs::is_symlink("resources/worlds/save.xml"));
}

// A player who keeps the players folder, or one company's folder, elsewhere
// through a link of his own saves and loads through it; a link anywhere else
// on the way is refused.
TEST_F(GameSaves, FoldersThePlayerLinkedElsewhereAreFollowed) {
    StartWorld();
    const struct {
        const char* name;
        const char* link;
        const char* target;
        const char* player;
        bool followed;
    } cases[] = {
        {"players folder", "Data/Players", "../elsewhere", "Bob", true},
        {"company folder", "Data/Players/Alice", "../../elsewhere", "Alice", true},
        {"data folder", "Data", "elsewhere", "Bob", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Data");
        fs::remove_all("elsewhere");
        fs::create_directories("elsewhere");
        if (fs::path(c.link).has_parent_path()) fs::create_directories(fs::path(c.link).parent_path());
        fs::create_symlink(c.target, c.link);
        game.SetPlayerName(c.player);
        boxTexts.clear();
        Save("Evening");
        const std::string saved = std::string(c.name) == "company folder" ? "Data/Players/Alice/Evening.xml"
                                                                          : "Data/Players/Bob/Evening.xml";
        if (c.followed) {
            EXPECT_TRUE(boxTexts.empty()) << (boxTexts.empty() ? "" : boxTexts.back());
            EXPECT_TRUE(fs::exists(saved));
            EXPECT_TRUE(game.LoadGame(saved));
        } else {
            ASSERT_FALSE(boxTexts.empty());
            EXPECT_EQ(boxTexts.back(),
                      "<text font bar16m color 1 1 1 1>There was a problem writing to the file.</text>");
            EXPECT_TRUE(Listing("elsewhere").empty());
        }
    }
    // A link the player does not own is not his: it is refused.
    if (::getuid() == 0) {
        fs::remove_all("Data");
        fs::remove_all("elsewhere");
        fs::create_directories("elsewhere");
        fs::create_directories("Data/Players");
        fs::create_symlink("../../elsewhere", "Data/Players/Mallory");
        ASSERT_EQ(::lchown("Data/Players/Mallory", 4321, 4321), 0);
        game.SetPlayerName("Mallory");
        boxTexts.clear();
        Save("Evening");
        EXPECT_FALSE(boxTexts.empty());
        EXPECT_TRUE(Listing("elsewhere").empty());
    }
}

// Temporary files that a kill left in the player's folder go the next time
// the folder is saved to or listed; this process's write in progress, a
// live process's and other files stay.
TEST_F(GameSaves, TemporaryFilesOfWritesCutShortAreRemoved) {
    StartWorld();
    // A process that is gone.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string self = std::to_string(::getpid());
    const struct {
        std::string file;
        bool stays;
    } planted[] = {
        {"Keep.xml." + gone + ".0.tmp", false},
        {"Keep.bmp." + gone + ".3.tmp", false},
        {"Keep.xml." + self + ".7.tmp", false},
        {"Keep.xml.1.0.tmp", true},  // the first process lives on
        {"notes.tmp", true},
        {"Keep.xml.abc.0.tmp", true},
    };
    for (const char* trigger : {"save", "listing"}) {
        SCOPED_TRACE(trigger);
        fs::create_directories("Data/Players/Bob");
        for (const auto& p : planted) WriteFileText("Data/Players/Bob/" + p.file, "partial");
        zuSafeFile pending;
        ASSERT_TRUE(pending.Open("Data/Players/Bob/Pending.xml"));
        const std::vector<std::string> before = Listing("Data/Players/Bob");
        std::string live;
        for (const std::string& name : before)
            if (name.rfind("Pending.xml.", 0) == 0) live = name;
        ASSERT_FALSE(live.empty());
        if (std::string(trigger) == "save") {
            Save("Evening");
        } else {
            statusWindow->SetPlayer("Bob");
            gui->ShowWindow(statusWindow);
        }
        for (const auto& p : planted) EXPECT_EQ(fs::exists("Data/Players/Bob/" + p.file), p.stays) << p.file;
        EXPECT_TRUE(fs::exists("Data/Players/Bob/" + live));
        pending.Discard();
        fs::remove_all("Data");
    }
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
        // The status window shows the player's profile.
        ASSERT_TRUE(WritePlayerProfile(Game::GetPlayerProfile(c.player)));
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
    EXPECT_FALSE(game.IsAppPaused());

    // No player, or a listed name that is no folder name, is not taken; the
    // game goes on as it was, running or paused.
    for (bool paused : {false, true}) {
        for (const char* player : {"", ".."}) {
            SCOPED_TRACE(std::string(player) + (paused ? " paused" : " running"));
            game.SetAppPauseState(paused);
            loadPlayer = player;
            boxAnswers = {GUI_RESULT_YES};
            EXPECT_FALSE(game.DoLoadGame(0));
            EXPECT_EQ(statusWindow->GetPlayerName(), "Bob");
            EXPECT_EQ(game.IsAppPaused(), paused);
        }
    }
    game.SetAppPauseState(false);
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

// A saved game without usable ground is refused before anything of the game
// in progress goes: the box, false, and the old world, money and HUD kept.
TEST_F(GameSaves, ASaveWithoutUsableGroundIsRefused) {
    AppWorld* world = StartWorld();
    world->SetSecondsPlayed(77.0f);
    FinanceManager::GetInstance()->AddToBalance(500.0f);
    fs::create_directories("Data/Players/Bob");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no terrain", "<World><name>Bare</name></World>"},
        {"width 0", GroundWorld("0")},
        {"width -512", GroundWorld("-512")},
        {"width 2147483647", GroundWorld("2147483647")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("Data/Players/Bob/") + c.name + ".xml";
        WriteFileText(file, c.text);
        LogCapture log;
        boxTexts.clear();
        EXPECT_FALSE(game.LoadGame(file));
        ASSERT_EQ(boxTexts.size(), 1u);
        EXPECT_EQ(boxTexts[0], "<text font bar16m color 1 1 1 1>The saved game could not be loaded.</text>");
        EXPECT_NE(log.Text().find("Unable to load saved game '" + file + "'."), std::string::npos);
        EXPECT_EQ(game.GetWorld(), world);
        EXPECT_EQ(hud->GetWorld(), world);
        EXPECT_EQ(game.GetHudWindow(), hud);
        EXPECT_FLOAT_EQ(world->GetSecondsPlayed(), 77.0f);
        EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 500.0f);
        EXPECT_FALSE(game.IsAppPaused());
    }
    // The same ground at its own width loads.
    WriteFileText("Data/Players/Bob/ground.xml", GroundWorld("512"));
    EXPECT_TRUE(game.LoadGame("Data/Players/Bob/ground.xml"));
    ASSERT_NE(game.GetWorld(), nullptr);
    ASSERT_NE(game.GetWorld()->GetTerrain(), nullptr);
    EXPECT_GT(game.GetWorld()->GetTerrain()->GetVertexCount(), 0);
}

// Money and the use of once-only events survive a save and a load exactly:
// the balance to the cent, and a global event whose quota is spent stays
// spent.
TEST_F(GameSaves, MoneyAndSpentGlobalEventsReadBackExactly) {
    fs::create_directories("data");
    WriteFileText("data/events.xml",
                  "<Events><Event><class>world</class><name>Windfall</name><quota>1</quota><chance>5</chance>"
                  "</Event><Event><class>world</class><name>Rain</name><quota>-1</quota></Event></Events>");
    AppWorld* world = StartWorld();
    FinanceManager* finance = FinanceManager::GetInstance();
    finance->Reset();
    finance->AddToBalance(143456.78f);
    RandomEvent* windfall = world->GetRandomEventManager()->FindEvent("Windfall");
    ASSERT_NE(windfall, nullptr);
    windfall->CountHit();
    ASSERT_TRUE(windfall->IsSpent());
    Save("Payday");

    finance->Reset();
    ASSERT_TRUE(game.LoadGame("Data/Players/Bob/Payday.xml"));
    AppWorld* loaded = dynamic_cast<AppWorld*>(game.GetWorld());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(finance->GetBalance(), 143456.78f);
    RandomEvent* again = loaded->GetRandomEventManager()->FindEvent("Windfall");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, windfall);
    EXPECT_EQ(again->GetOccurences(), 1);
    EXPECT_EQ(again->GetQuota(), 1);
    EXPECT_TRUE(again->IsSpent());
    ASSERT_NE(loaded->GetRandomEventManager()->FindEvent("Rain"), nullptr);
    EXPECT_EQ(loaded->GetRandomEventManager()->FindEvent("Rain")->GetOccurences(), 0);
}

}  // namespace
