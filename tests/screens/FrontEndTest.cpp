// The front end on the game's own layouts and levels, in a working folder of
// the test's own: new game and its company names, the main menu, the player
// status window on profile fixtures, the level choice and briefing, the load
// and save windows, the credits, the console and a level's result.
#include "screens/FrontEndWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"

#include "framework/FileIO.h"
#include "game/Game.h"
#include "game/ProjectResult.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "game/ScenarioRules.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kDefaultCompany = "North American Construction Company";

// Fixture that gives each test its own working folder holding copies of the level files, with the
// game content reachable through the file search paths. It builds every front-end window once. All
// windows start hidden, and TearDown returns the shared singletons to a menu state.
class FrontEnd : public ::testing::Test {
protected:
    // The level files are copied rather than searched so that tests may rewrite them without
    // touching the game's content. The working folder is changed only after the copy, so relative
    // "data/..." paths then resolve inside the temporary folder, while layouts still load through
    // the two search paths.
    void SetUp() override {
        fs::create_directories(fs::path(dir.Path()) / "data" / "scenarios");
        for (const auto& entry : fs::directory_iterator(fs::path(GAME_CONTENT_DIR) / "data" / "scenarios"))
            fs::copy(entry.path(), fs::path(dir.Path()) / "data" / "scenarios" / entry.path().filename());
        cwd = std::make_unique<ScopedWorkingDir>(dir.Path());
        zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR);
        zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR "/ui");
        scenarios = ScenarioManager::GetInstance();
        // An ASSERT in SetUp ends the test at once. The tests index levels 0 to 2 through
        // FindByType, so they rely on exactly three loading.
        ASSERT_EQ(scenarios->LoadAll(), 3);
        game = Game::GetInstance();
        gui = GUIManager::GetInstance();
        // Each window goes through Add, so it is registered with the GUI and hidden before any
        // test body runs.
        menu = Add(new MainWindow("ui/qor_main.zub"));
        newGame = Add(new NewGameWindow("UI/qor_newgame.zub"));
        status = Add(new PlayerStatusWindow("UI/qor_player_status.zub"));
        intro = Add(new ProjectIntro("UI/qor_project_intro.zub"));
        plan = Add(new ProjectPlan("UI/qor_project_plan.zub"));
        select = Add(new ScenarioSelectWindow("UI/QOR_SelectScenario.zub"));
        load = Add(new LoadGameWindow("UI/qor_loadgame.zub"));
        save = Add(new SaveGameWindow("UI/qor_savegame.zub"));
        credits = Add(new CreditsWindow("UI/qor_credits.zub"));
    }
    // Game, GUIManager, ScenarioManager and the file IO are singletons that outlive the fixture,
    // so everything a test can change on them is put back here. The modal callback is cleared
    // first, so that closing windows below is not answered by a stale lambda that captured this
    // fixture. Freeing the scenarios lets the next SetUp's LoadAll count three again.
    void TearDown() override {
        gui->SetModalCallback(nullptr);
        for (guiWindow* window : windows) gui->RemoveWindow(window);
        // A refused company name leaves its message box open with no callback to answer it, so any
        // box still present is closed here with result 0.
        if (guiWindow* box = gui->FindWindow("message box")) gui->CloseWindow(box, 0);
        zuFileIO::GetInstance()->RemoveSearchPath(GAME_CONTENT_DIR);
        zuFileIO::GetInstance()->RemoveSearchPath(GAME_CONTENT_DIR "/ui");
        game->SetPlayerName("");
        game->SetGameType(GAMETYPE_MENUS);
        game->SetAppPauseState(false);
        scenarios->FreeAll();
    }
    // Registers the window, hides it with result 1 and records it for removal in TearDown. It
    // returns the same pointer typed as W, so callers keep the concrete window class.
    template <class W>
    W* Add(W* window) {
        gui->AddWindow(window);
        gui->CloseWindow(window, 1);
        windows.push_back(window);
        return window;
    }
    // Message boxes answered in turn (Yes when none is left), their texts kept.
    void AnswerBoxes(std::deque<int> answers) {
        // The lambda reads boxAnswers and boxTexts through this, so both must stay members rather
        // than locals. With answers {OK} and two boxes in a row, the first is closed with OK and
        // the second with Yes.
        boxAnswers = std::move(answers);
        gui->SetModalCallback([this] {
            auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
            // Returning false when no visible box is found lets other modal windows, such as the
            // credits, go unanswered by this callback.
            if (!box || !box->IsVisible()) return false;
            boxTexts.push_back(box->GetTextBox()->GetMarkup());
            const int answer = boxAnswers.empty() ? GUI_RESULT_YES : boxAnswers.front();
            if (!boxAnswers.empty()) boxAnswers.pop_front();
            gui->CloseWindow(box, answer);
            return true;
        });
    }
    // Reads whichever box is registered under the name "message box" at the moment of the call, or
    // gives an empty string when there is none. Tests call it right after the action expected to
    // raise the box.
    std::string BoxText() {
        auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        return box ? box->GetTextBox()->GetMarkup() : std::string();
    }
    static std::string Text(guiWindow* window, const char* name) {
        guiTextBox* box = nullptr;
        return window->FindChild(name, &box) ? box->GetText() : std::string("<none>");
    }
    // A missing button counts as disabled, so a misnamed button makes an EXPECT_TRUE fail rather
    // than crash.
    static bool Enabled(guiWindow* window, const char* name) {
        guiButton* button = nullptr;
        return window->FindChild(name, &button) && button->GetState() != guiButton::Disabled;
    }
    // Reads the rows by selecting each one in turn and taking the selected text. Afterwards the
    // last row is left selected, which later steps of a test must allow for.
    static std::vector<std::string> Rows(guiListBox* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            list->SelectRow(i, false);
            rows.push_back(list->GetSelectedText());
        }
        return rows;
    }
    // The players folder as the game finds it: the level files made "data".
    std::string Profile(const std::string& player) { return ReadFileText(dir.File("data/Players/" + player + ".xml")); }
    // Writes a profile with the first player icon and the given level elements, creating the
    // players folder first. An empty string gives a profile whose level list is empty.
    void WriteProfile(const std::string& player, const std::string& levels) {
        fs::create_directories(fs::path(dir.Path()) / "data" / "Players");
        WriteFileText(dir.File("data/Players/" + player + ".xml"),
                      "<data><playerIcon>UI/icons/playerIcon1.bmp</playerIcon><levels>" + levels +
                          "</levels></data>");
    }
    // Returns the level cell at the given row in column 0 of the status window's grid. It is null
    // when the grid is absent or the cell is not a LevelGridCell, which is how tests check that a
    // row was not built.
    LevelGridCell* Row(int row) {
        guiGrid* grid = nullptr;
        status->FindChild("Levels Grid", &grid);
        return grid ? dynamic_cast<LevelGridCell*>(grid->GetCell(row, 0)) : nullptr;
    }
    // The player is set before the window is shown, because the tests read the grid, totals and
    // save list straight after showing.
    void ShowStatus(const std::string& player) {
        status->SetPlayer(player);
        gui->ShowWindow(status);
    }

    // Temporary folder holding the copied levels, the profiles and the saves.
    TempDir dir;
    // Declared after dir, so it is destroyed first. The working folder is therefore left before
    // the temporary folder itself is removed.
    std::unique_ptr<ScopedWorkingDir> cwd;
    ScenarioManager* scenarios = nullptr;
    Game* game = nullptr;
    GUIManager* gui = nullptr;
    // Every window made through Add, removed from the GUI in TearDown.
    std::vector<guiWindow*> windows;
    MainWindow* menu = nullptr;
    NewGameWindow* newGame = nullptr;
    PlayerStatusWindow* status = nullptr;
    ProjectIntro* intro = nullptr;
    ProjectPlan* plan = nullptr;
    ScenarioSelectWindow* select = nullptr;
    LoadGameWindow* load = nullptr;
    SaveGameWindow* save = nullptr;
    CreditsWindow* credits = nullptr;
    // Answers still to be given by the callback set in AnswerBoxes. When this is empty, the
    // callback answers Yes.
    std::deque<int> boxAnswers;
    // Markup of every box the callback has answered. It grows across calls in a test until it is
    // cleared.
    std::vector<std::string> boxTexts;
};

// ----------------------------------------------------------------- new game

TEST_F(FrontEnd, TwoCareersUnderTheDefaultNameWriteTwoProfiles) {
    // The window is expected to be registered under the name "newGame Window".
    EXPECT_EQ(gui->FindWindow("newGame Window"), newGame);
    // Two careers are begun under the default name. The first profile already exists when the
    // second begins, so the second player is expected to be named with the suffix " (2)".
    for (const char* expected : {kDefaultCompany, "North American Construction Company (2)"}) {
        SCOPED_TRACE(expected);
        gui->ShowWindow(newGame);
        EXPECT_EQ(newGame->GetCompanyNameBox()->GetText(), kDefaultCompany);
        // A successful begin sets the player and career mode and opens the briefing at level 0.
        ASSERT_TRUE(newGame->OnBeginGame());
        EXPECT_EQ(game->GetPlayerName(), expected);
        EXPECT_EQ(game->GetGameType(), GAMETYPE_CAREER);
        EXPECT_TRUE(intro->IsVisible());
        EXPECT_EQ(intro->GetScenarioIndex(), 0);
        // The briefing is closed so that the next round starts from the new game window alone.
        gui->CloseWindow(intro, 1);
    }
    // The second profile is checked for the written form: no XML declaration, a data root, the
    // first player icon, and one name element per level.
    const std::string profile = Profile("North American Construction Company (2)");
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(profile.find("<?xml"), std::string::npos);
    EXPECT_NE(profile.find("<data>"), std::string::npos);
    EXPECT_NE(profile.find("<playerIcon>UI/icons/playerIcon1.bmp</playerIcon>"), std::string::npos);
    // The search position is carried forward, so each level name must appear after the previous
    // one. If one name is missing, every later search starts from npos and fails too.
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "<name>" + scenarios->FindByType(0, i)->GetName() + "</name>";
        at = profile.find(name, at);
        EXPECT_NE(at, std::string::npos) << name << " in level order";
    }
}

// A company name becomes a file and a folder: only one plain name is taken.
TEST_F(FrontEnd, CompanyNamesThatAreNotOnePlainFileNameAreRefusedAndWriteNothing) {
    // Each refused name is paired with a fragment of the box markup it must raise. The first case
    // also checks the whole list of forbidden characters, up to the closing text tag.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Dig: and Haul", "cannot contain the following characters:\n / \\ ? * \" < > | : </text>"},
        {"Back\\Hoe", "cannot contain the following characters:"},
        {"", "You must enter a valid Construction Company Name."},
        {".", "You must enter a valid Construction Company Name."},
        {"..", "You must enter a valid Construction Company Name."},
        {"a.", "You must enter a valid Construction Company Name."},
        {"trailing ", "You must enter a valid Construction Company Name."},
        {"bell\x07", "You must enter a valid Construction Company Name."},
        {"Free Play Construction Company", "That name belongs to free play."},
        {"FREE PLAY construction company", "That name belongs to free play."},
    };
    // No answer callback is set here, so each refusal's box stays open and BoxText can read it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gui->ShowWindow(newGame);
        newGame->GetCompanyNameBox()->SetText(c.name, 0);
        EXPECT_FALSE(newGame->OnBeginGame());
        EXPECT_NE(BoxText().find(c.message), std::string::npos) << BoxText();
        EXPECT_FALSE(intro->IsVisible());
        // A refused name must not create even the players folder.
        EXPECT_FALSE(fs::exists(fs::path(dir.Path()) / "data" / "Players"));
        EXPECT_FALSE(game->IsAppPaused());
    }
}

TEST_F(FrontEnd, TheCompanyNameBoxTakesThirtyFiveCharacters) {
    // A name typed key by key is expected to stop at 35 characters.
    gui->ShowWindow(newGame);
    guiTextBox* box = newGame->GetCompanyNameBox();
    box->SetText("", 0);
    gui->SetFocus(box);
    // Sends 36 keys cycling a to z and then a to j. The 36th key is expected to be dropped.
    for (int i = 0; i < 36; ++i) box->OnKey(gui::KeyData{static_cast<unsigned char>('a' + i % 26), 0, 0, 0, 0});
    EXPECT_EQ(box->GetText().size(), 35u);
    // A name of the full 35 characters is still accepted and written as a profile.
    EXPECT_TRUE(newGame->OnBeginGame());
    EXPECT_FALSE(Profile(box->GetText()).empty());
}

// A profile that cannot be written is reported, and the career does not start.
TEST_F(FrontEnd, AProfileThatCannotBeWrittenKeepsTheWindow) {
    // A plain file at the players folder's path means that folder cannot be created, so writing
    // the profile fails.
    WriteFileText(dir.File("data/Players"), "a file where the folder goes");
    gui->ShowWindow(newGame);
    EXPECT_FALSE(newGame->OnBeginGame());
    EXPECT_NE(BoxText().find("The player profile could not be written."), std::string::npos) << BoxText();
    EXPECT_FALSE(intro->IsVisible());
    // A failed write must not leave the game in career mode.
    EXPECT_NE(game->GetGameType(), GAMETYPE_CAREER);
}

// ---------------------------------------------------------------- main menu

TEST_F(FrontEnd, TheMainMenuClearsThePlayerAndSwitchesFreePlayAtOnceAndANewGameWithTheFade) {
    // A player and a career are set first, so that showing the menu can be seen to reset both.
    game->SetPlayerName("Someone");
    game->SetGameType(GAMETYPE_CAREER);
    gui->ShowWindow(menu);
    EXPECT_EQ(game->GetPlayerName(), "");
    EXPECT_EQ(game->GetGameType(), GAMETYPE_MENUS);
    // Free play switches the mode and the window without waiting for a fade.
    EXPECT_TRUE(menu->OnFreePlay());
    EXPECT_EQ(game->GetGameType(), GAMETYPE_FREEPLAY);
    EXPECT_TRUE(select->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    gui->CloseWindow(select, 1);

    gui->ShowWindow(menu);
    // New game sets career mode at once, but its window may appear only once the fade has run.
    EXPECT_TRUE(menu->OnNewGame());
    EXPECT_EQ(game->GetGameType(), GAMETYPE_CAREER);
    // The fade (where the GUI has its overlay) shows the window halfway through.
    if (gui->GetFadeOverlay()) {
        EXPECT_FALSE(newGame->IsVisible());
    }
    // Runs at most 30 updates of 0.05 seconds, which is 1.5 seconds of GUI time, and stops as soon
    // as the window shows.
    for (int i = 0; i < 30 && !newGame->IsVisible(); ++i) gui->Update(0.05f);
    EXPECT_TRUE(newGame->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
}

// ------------------------------------------------------------ player status

TEST_F(FrontEnd, ThePlayerStatusShowsProfitsLossesAndTheTotalAndContinuesAfterTheLastWin) {
    // Level A was won with 1500.7 and B was lost with -200.2, while C was not attempted. The
    // expected texts show the fraction dropped: $1,500.00 and $-200.00, with a total of $1,300.00.
    WriteProfile("Bob", "<level><name>A</name><attempted>true</attempted><profit>1500.7</profit></level>"
                        "<level><name>B</name><attempted>true</attempted><profit>-200.2</profit></level>"
                        "<level><name>C</name></level>");
    game->SetGameType(GAMETYPE_CAREER);
    ShowStatus("Bob");
    EXPECT_EQ(Text(status, "player name"), "Bob");
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(Row(0)->GetProfitBox()->GetText(), "Profit");
    EXPECT_EQ(Row(0)->GetAmountBox()->GetText(), "$1,500.00");
    EXPECT_EQ(Row(1)->GetProfitBox()->GetText(), "Loss");
    EXPECT_EQ(Row(1)->GetAmountBox()->GetText(), "$-200.00");
    EXPECT_EQ(Row(2)->GetProfitBox()->GetText(), "");
    EXPECT_FALSE(Row(2)->HasResult());
    EXPECT_EQ(Text(status, "total profit"), "Profit");
    EXPECT_EQ(Text(status, "total amount"), "$1,300.00");
    guiTextBox* total = nullptr;
    status->FindChild("total profit", &total);
    EXPECT_TRUE(total->IsVisible());
    EXPECT_TRUE(Enabled(status, "continue button"));
    // Continue is expected to begin the first level without a result, C at index 2, keeping the
    // player's name.
    EXPECT_TRUE(status->DoContinue());
    EXPECT_TRUE(intro->IsVisible());
    EXPECT_EQ(intro->GetScenarioIndex(), 2);
    EXPECT_EQ(game->GetPlayerName(), "Bob");
}

// A damaged profile that lists thousands of levels shows a screenful of
// cells, not one widget tree per level; the cells are built from the cell
// layout read once, so they need its file no more.
TEST_F(FrontEnd, AProfileOfThousandsOfLevelsListsABoundedNumber) {
    // 5003 level entries are written, so the grid is expected to be cut to 256 rows with a log
    // line naming the profile.
    std::string levels;
    for (int i = 0; i < 5003; ++i) levels += "<level><name>L" + std::to_string(i) + "</name></level>";
    WriteProfile("Many", levels);
    LogCapture log;
    ShowStatus("Many");
    guiGrid* grid = nullptr;
    ASSERT_TRUE(status->FindChild("Levels Grid", &grid));
    EXPECT_EQ(grid->GetRowCount(), 256);
    ASSERT_NE(Row(255), nullptr);
    EXPECT_NE(Row(255)->GetDescriptionBox(), nullptr);
    EXPECT_NE(log.Text().find("The player profile 'Data/Players/Many.xml' lists more than 256 levels"),
              std::string::npos)
        << log.Text();
    gui->CloseWindow(status, 1);

    // From here the layout files cannot be found through the search paths. The cells for "Few"
    // must therefore come from the cell layout already read for "Many".
    zuFileIO::GetInstance()->RemoveSearchPath(GAME_CONTENT_DIR);
    zuFileIO::GetInstance()->RemoveSearchPath(GAME_CONTENT_DIR "/ui");
    WriteProfile("Few", "<level><name>A</name></level><level><name>B</name></level>");
    ShowStatus("Few");
    ASSERT_NE(Row(1), nullptr);
    EXPECT_NE(Row(1)->GetDescriptionBox(), nullptr);
    EXPECT_EQ(Row(1)->GetDescriptionBox()->GetText(), "B");
}

TEST_F(FrontEnd, AFailedAttemptOrAFreshProfileDisablesContinue) {
    // B was attempted but has no profit, so it is expected to read "Failed Attempt" in full red
    // and to stop Continue.
    WriteProfile("Failed", "<level><name>A</name><attempted>true</attempted><profit>10</profit></level>"
                           "<level><name>B</name><attempted>true</attempted></level>");
    ShowStatus("Failed");
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(Row(1)->GetProfitBox()->GetText(), "Failed Attempt");
    EXPECT_EQ(Row(1)->GetProfitBox()->GetTextGlyph()->GetColor().r, 1.0f);
    EXPECT_FALSE(Enabled(status, "continue button"));

    // No level of "Fresh" is attempted, so the total is hidden, Continue is disabled and the
    // current level is 0.
    WriteProfile("Fresh", "<level><name>A</name></level><level><name>B</name></level><level><name>C</name></level>");
    ShowStatus("Fresh");
    ASSERT_NE(Row(2), nullptr);
    guiTextBox* total = nullptr;
    status->FindChild("total amount", &total);
    EXPECT_FALSE(total->IsVisible());
    EXPECT_FALSE(Enabled(status, "continue button"));
    EXPECT_EQ(status->GetCurrentLevel(), 0);
}

TEST_F(FrontEnd, WithEveryLevelWonContinueReturnsToTheMenuAndShowsTheCredits) {
    std::string levels;
    // Each level carries a profit and no attempted flag. All three are expected to count as won.
    for (int i = 0; i < 3; ++i) levels += "<level><name>L</name><profit>1</profit></level>";
    WriteProfile("Champion", levels);
    game->SetGameType(GAMETYPE_CAREER);
    ShowStatus("Champion");
    bool creditsShown = false;
    // The credits are expected to be shown as the modal window. This callback notes that and
    // closes them, so DoContinue can return.
    gui->SetModalCallback([&] {
        creditsShown = gui->GetModalWindow() == credits;
        gui->CloseWindow(credits, 1);
        return true;
    });
    LogCapture log;
    // Continue still succeeds when nothing is left to play: it logs, goes back to the menu and
    // shows the credits.
    EXPECT_TRUE(status->DoContinue());
    EXPECT_NE(log.Text().find("Player has won all scenarios. Cannot continue."), std::string::npos);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FALSE(status->IsVisible());
    EXPECT_TRUE(creditsShown);
}

TEST_F(FrontEnd, ASaveListsOnceShowsItsPictureAndIsDeletedWithIt) {
    // A save is an .xml file in the player's folder with an optional picture of the same stem.
    // "Monday" is expected to be listed once, not once per file.
    WriteProfile("Saver", "<level><name>A</name></level>");
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Saver");
    WriteFileText(dir.File("data/Players/Saver/Monday.xml"), "<World/>");
    WriteFileText(dir.File("data/Players/Saver/Monday.bmp"), "BM");
    ShowStatus("Saver");
    guiListBox* saves = nullptr;
    ASSERT_TRUE(status->FindChild("save list", &saves));
    EXPECT_EQ(Rows(saves), (std::vector<std::string>{"Monday"}));
    // Selecting with true is the form that updates the picture; the tests use false only to read
    // rows.
    saves->SelectRow(0, true);
    guiImage* shot = nullptr;
    ASSERT_TRUE(status->FindChild("screenshot image", &shot));
    EXPECT_TRUE(shot->IsVisible());
    EXPECT_EQ(shot->GetFileName(), "Data/Players/Saver/Monday.bmp");
    // The delete question is answered Yes, so both of the save's files go and the list empties.
    AnswerBoxes({GUI_RESULT_YES});
    EXPECT_TRUE(status->DoSaveListRightClick());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("Do you wish to delete this saved game - Monday?"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("data/Players/Saver/Monday.xml")));
    EXPECT_FALSE(fs::exists(dir.File("data/Players/Saver/Monday.bmp")));
    EXPECT_EQ(saves->GetItemCount(), 0);
}

TEST_F(FrontEnd, AMissingProfileReturnsToTheMainMenu) {
    // A player without a profile file is logged and sent back to the main menu.
    LogCapture log;
    ShowStatus("Nobody");
    EXPECT_NE(log.Text().find("No saved file found."), std::string::npos);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FALSE(status->IsVisible());
}

// Profits far beyond any job are held at a billion each, totalled without
// overflow, and never turn a gain into a loss; an unreadable one counts as
// none.
TEST_F(FrontEnd, ProfitsBeyondAnyJobAreHeldAndTotalledWithoutOverflow) {
    // Each profit is expected to be held at one billion before totalling. "Three large gains"
    // gives 3 × 1e9, so $3,000,000,000.00. "Largest float and a loss" gives 1e9 - 1e8, so
    // $900,000,000.00, still a profit. A nan counts as 0, which reads "Even".
    const struct {
        const char* name;
        std::vector<const char*> profits;
        const char* firstRow;
        const char* firstAmount;
        const char* totalWord;
        const char* totalAmount;
    } cases[] = {
        {"huge gain", {"1e30"}, "Profit", "$1,000,000,000.00", "Profit", "$1,000,000,000.00"},
        {"huge loss", {"-1e30"}, "Loss", "$-1,000,000,000.00", "Loss", "$-1,000,000,000.00"},
        {"three large gains", {"2e9", "2e9", "2e9"}, "Profit", "$1,000,000,000.00", "Profit", "$3,000,000,000.00"},
        {"largest float and a loss", {"3.4e38", "-1e8"}, "Profit", "$1,000,000,000.00", "Profit", "$900,000,000.00"},
        {"not a number", {"nan"}, "Even", "$0.00", "Even", "$0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string levels;
        for (const char* profit : c.profits)
            levels += std::string("<level><name>L</name><profit>") + profit + "</profit></level>";
        // The same player is rewritten for each case, and ShowStatus reads the new file.
        WriteProfile("Rich", levels);
        ShowStatus("Rich");
        ASSERT_NE(Row(0), nullptr);
        EXPECT_EQ(Row(0)->GetProfitBox()->GetText(), c.firstRow);
        EXPECT_EQ(Row(0)->GetAmountBox()->GetText(), c.firstAmount);
        EXPECT_EQ(Text(status, "total profit"), c.totalWord);
        EXPECT_EQ(Text(status, "total amount"), c.totalAmount);
    }
}

// Returns depth opening tags with no closing ones; Nested(3) is "<a><a><a>".
static std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    return text;
}

// A profile that cannot be read keeps the player on his status with his
// saves; the log names the file and a box tells him.
TEST_F(FrontEnd, ADamagedProfileIsNamedAndKeepsTheSavesReachable) {
    // Three damaged profiles: one cut off mid-tag, one of bytes that are not XML, and one with 300
    // unclosed nested elements.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut", "<data><playerIcon>UI/icons/playerIcon1.bmp</playerIcon><levels><level><na"},
        {"garbage", "\x01\x02\xff not xml at all"},
        {"too deep", Nested(300)},
    };
    // One save, "Friday", is kept beside the damaged profile to check that it stays listed and
    // reachable.
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Damaged");
    WriteFileText(dir.File("data/Players/Damaged/Friday.xml"), "<World/>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(dir.File("data/Players/Damaged.xml"), c.text);
        // Each case answers its one box with OK and starts its own count of boxes, so exactly one
        // box is expected per case.
        AnswerBoxes({GUI_RESULT_OK});
        boxTexts.clear();
        LogCapture log;
        ShowStatus("Damaged");
        gui->Update(0.0f);
        // A damaged profile must not be reported as a missing one, which would send the player
        // back to the menu.
        EXPECT_EQ(log.Text().find("No saved file found."), std::string::npos);
        EXPECT_NE(log.Text().find("The player profile 'Data/Players/Damaged.xml' is damaged"), std::string::npos)
            << log.Text();
        ASSERT_EQ(boxTexts.size(), 1u);
        EXPECT_NE(boxTexts[0].find("The player profile of Damaged is damaged"), std::string::npos);
        EXPECT_TRUE(status->IsVisible());
        EXPECT_FALSE(menu->IsVisible());
        guiListBox* saves = nullptr;
        ASSERT_TRUE(status->FindChild("save list", &saves));
        EXPECT_EQ(Rows(saves), (std::vector<std::string>{"Friday"}));
        EXPECT_FALSE(Enabled(status, "continue button"));
        // No level rows are built from a profile that could not be read.
        EXPECT_EQ(Row(0), nullptr);
    }
}

// A save that cannot be read is reported and the player stays where he can
// pick another one.
TEST_F(FrontEnd, ASaveThatCannotBeLoadedKeepsTheStatusWindow) {
    WriteProfile("Loader", "<level><name>A</name></level>");
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Loader");
    // An unclosed save file. DoLoad is expected to return true while its box reports the failure
    // and the status window stays.
    WriteFileText(dir.File("data/Players/Loader/Broken.xml"), "<World><Terrain>");
    ShowStatus("Loader");
    AnswerBoxes({GUI_RESULT_OK});
    EXPECT_TRUE(status->DoLoad());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("The saved game could not be loaded."), std::string::npos);
    EXPECT_TRUE(status->IsVisible());
}

// Each listed entry names its own file: a name holding ".xml" is not cut
// short onto another save's or another player's files.
TEST_F(FrontEnd, NamesHoldingXmlListLoadAndDeleteTheirOwnFiles) {
    const fs::path players = fs::path(dir.Path()) / "data" / "Players";
    fs::create_directories(players / "Keeper");
    WriteProfile("Keeper", "<level><name>A</name></level>");
    // "Keep.xml" and "Keep.xml.bmp" form a save named "Keep.xml", and "Keep" is its own save.
    // "Old.XML" is listed as "Old" despite its upper-case extension.
    for (const char* file : {"Keep.xml", "Keep.bmp", "Keep.xml.xml", "Keep.xml.bmp", "Old.XML"})
        WriteFileText((players / "Keeper" / file).string(), "<World/>");
    ShowStatus("Keeper");
    guiListBox* saves = nullptr;
    ASSERT_TRUE(status->FindChild("save list", &saves));
    std::vector<std::string> rows = Rows(saves);
    // Rows are sorted first, so only the set of names is checked, not the listing order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Keep", "Keep.xml", "Old"}));

    // The save window is pointed at the same player folder and must list the same three names.
    save->SetFolder(Game::GetPlayerFolder("Keeper"));
    save->SetShowPaths(false);
    gui->ShowWindow(save);
    rows = Rows(save->GetFileList());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Keep", "Keep.xml", "Old"}));

    // Its load reads its own file (which cannot be loaded here: the box says so).
    AnswerBoxes({GUI_RESULT_OK});
    saves->SelectByText("Keep.xml");
    {
        LogCapture log;
        status->DoLoad();
        EXPECT_NE(log.Text().find("Loading saved game 'Data/Players/Keeper/Keep.xml.xml'."), std::string::npos);
    }
    // Deleting "Keep.xml" must take only Keep.xml.xml and its picture, leaving the "Keep" save
    // whole.
    AnswerBoxes({GUI_RESULT_YES});
    saves->SelectByText("Keep.xml");
    EXPECT_TRUE(status->DoSaveListRightClick());
    EXPECT_FALSE(fs::exists(players / "Keeper" / "Keep.xml.xml"));
    EXPECT_FALSE(fs::exists(players / "Keeper" / "Keep.xml.bmp"));
    EXPECT_TRUE(fs::exists(players / "Keeper" / "Keep.xml"));
    EXPECT_TRUE(fs::exists(players / "Keeper" / "Keep.bmp"));

    // A company whose name holds ".xml" is deleted alone.
    WriteProfile("A", "");
    WriteProfile("A.xml Co", "");
    fs::create_directories(players / "A");
    WriteFileText((players / "A" / "Mine.xml").string(), "<World/>");
    gui->ShowWindow(load);
    rows = Rows(load->GetPlayerList());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "A.xml Co"), rows.end());
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "A"), 1);
    load->GetPlayerList()->SelectByText("A.xml Co");
    // The callback set before the previous delete is still active with an empty queue, so this
    // delete's question is answered Yes.
    EXPECT_TRUE(load->OnDeletePlayer());
    EXPECT_FALSE(fs::exists(players / "A.xml Co.xml"));
    EXPECT_TRUE(fs::exists(players / "A.xml"));
    EXPECT_TRUE(fs::exists(players / "A" / "Mine.xml"));
}

// A save without its picture shows none (not the missing-image pattern).
TEST_F(FrontEnd, ASaveWithoutItsPictureShowsNone) {
    // A save with no .bmp beside it: the screenshot image is expected to stay hidden.
    WriteProfile("Plain", "<level><name>A</name></level>");
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Plain");
    WriteFileText(dir.File("data/Players/Plain/Bare.xml"), "<World/>");
    ShowStatus("Plain");
    guiImage* shot = nullptr;
    ASSERT_TRUE(status->FindChild("screenshot image", &shot));
    EXPECT_FALSE(shot->IsVisible());
}

// ------------------------------------------------------------------- levels

TEST_F(FrontEnd, TheLevelsAreListedInOrderAndNextBeginsTheChosenOneUnderTheFreePlayProfile) {
    // The window is expected to be registered as "ScenarioSelect window" and to list the levels in
    // FindByType order.
    gui->ShowWindow(select);
    EXPECT_EQ(gui->FindWindow("ScenarioSelect window"), select);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) names.push_back(scenarios->FindByType(0, i)->GetName());
    EXPECT_EQ(Rows(select->GetScenarioList()), names);
    // Selecting with true updates the title to the chosen level's location.
    select->GetScenarioList()->SelectRow(2, true);
    EXPECT_EQ(Text(select, "title"), scenarios->FindByType(0, 2)->GetLocation());

    // Without a selection the first level is begun.
    select->GetScenarioList()->ClearSelection(false);
    // With no selection, Next begins level 0 under the free play player and writes that player's
    // profile.
    EXPECT_TRUE(select->OnNext());
    EXPECT_EQ(intro->GetScenarioIndex(), 0);
    EXPECT_TRUE(intro->IsVisible());
    EXPECT_EQ(game->GetPlayerName(), kFreePlayPlayer);
    const std::string profile = dir.File(std::string("data/Players/") + kFreePlayPlayer + ".xml");
    ASSERT_TRUE(fs::exists(profile));
    // Written once: a second start leaves the file as it is.
    WriteFileText(profile, "<data><levels/></data>");
    gui->ShowWindow(select);
    select->GetScenarioList()->SelectRow(2, true);
    EXPECT_TRUE(select->OnNext());
    EXPECT_EQ(intro->GetScenarioIndex(), 2);
    EXPECT_EQ(ReadFileText(profile), "<data><levels/></data>");
}

TEST_F(FrontEnd, TheBriefingShowsTheLevelAndThePlanWithoutALevelChangesNothing) {
    // Level 1's briefing: the schedule is the whole number of days followed by " Days", and the
    // budget is the starting money as Game::FormatMoney writes it.
    Scenario* level = scenarios->FindByType(0, 1);
    intro->SetScenarioIndex(1);
    gui->ShowWindow(intro);
    EXPECT_EQ(Text(intro, "Title"), level->GetName());
    EXPECT_EQ(Text(intro, "location"), level->GetLocation());
    EXPECT_EQ(Text(intro, "schedule"), std::to_string(int(level->GetTimeLimitDays())) + " Days");
    EXPECT_EQ(Text(intro, "budget"), Game::FormatMoney(float(level->GetStartingMoney())));
    // An index past the levels keeps the texts there are.
    intro->SetScenarioIndex(9);
    gui->ShowWindow(intro);
    EXPECT_EQ(Text(intro, "Title"), level->GetName());

    // The plan window without a level shows empty texts rather than stale ones.
    gui->ShowWindow(plan);
    EXPECT_EQ(Text(plan, "Title"), "");
    EXPECT_EQ(Text(plan, "schedule"), "");
}

// A level file numbered outside the levels is named in the log; the career
// begins at the next level there is, or a box says that none can begin.
TEST_F(FrontEnd, ALevelFileNumberedOutsideTheLevelsIsNamedAndPassedOver) {
    // Rewrites the first level's subgametype to -1 and then to 99. The 28 characters replaced are
    // the whole "<subgametype>0</subgametype>": 13 for the opening tag, 1 for the digit and 14 for
    // the closing tag.
    const std::string first = dir.File("data/scenarios/hollin_ridge_1.xml");
    const std::string text = ReadFileText(first);
    for (const char* number : {"-1", "99"}) {
        SCOPED_TRACE(number);
        std::string changed = text;
        const size_t at = changed.find("<subgametype>0</subgametype>");
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, 28, std::string("<subgametype>") + number + "</subgametype>");
        WriteFileText(first, changed);
        scenarios->FreeAll();
        LogCapture log;
        // The renumbered file still loads, so the count stays three, but the log must name it and
        // its number.
        ASSERT_EQ(scenarios->LoadAll(), 3);
        EXPECT_NE(log.Text().find(std::string("The scenario file 'data/scenarios/hollin_ridge_1.xml' gives the "
                                              "subgametype ") +
                                  number),
                  std::string::npos)
            << log.Text();
        gui->ShowWindow(newGame);
        // A different company name each round, "Renumbered A" then "Renumbered B", so the second
        // begin does not get a " (2)" suffix.
        newGame->GetCompanyNameBox()->SetText(std::string("Renumbered ") + (number[0] == '-' ? "A" : "B"), 0);
        ASSERT_TRUE(newGame->OnBeginGame());
        EXPECT_TRUE(intro->IsVisible());
        // A career begun with level 0 out of range is expected to start at index 1, the next level
        // there is.
        EXPECT_EQ(intro->GetScenarioIndex(), 1);
        EXPECT_EQ(Text(intro, "Title"), scenarios->FindByType(0, 1)->GetName());
        gui->CloseWindow(intro, 1);
    }
    // With no level numbered from the asked one on, Begin tells the player.
    for (const char* file : {"hollin_ridge_2.xml", "hollin_ridge_3.xml"}) {
        const std::string path = dir.File(std::string("data/scenarios/") + file);
        std::string changed = ReadFileText(path);
        const size_t at = changed.find("<subgametype>");
        ASSERT_NE(at, std::string::npos);
        // Replaces everything from the opening tag up to the closing tag with "<subgametype>7",
        // which numbers levels 2 and 3 as 7. The first file still carries 99 from the loop above.
        changed.replace(at, changed.find("</subgametype>") - at, "<subgametype>7");
        WriteFileText(path, changed);
    }
    scenarios->FreeAll();
    ASSERT_EQ(scenarios->LoadAll(), 3);
    AnswerBoxes({GUI_RESULT_OK});
    intro->SetScenarioIndex(0);
    gui->ShowWindow(intro);
    // With no level numbered in range from 0 on, Begin fails with a box and the briefing stays.
    EXPECT_FALSE(intro->DoBegin());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("No level can be begun"), std::string::npos);
    EXPECT_TRUE(intro->IsVisible());
}

TEST_F(FrontEnd, BeginningWithNoLevelsBeginsNothing) {
    // All levels are freed. Begin must then fail while leaving the world pointer and game type as
    // they were.
    scenarios->FreeAll();
    ASSERT_EQ(scenarios->GetCount(), 0);
    zuWorld* before = game->GetWorld();
    const int gameType = game->GetGameType();
    intro->SetScenarioIndex(0);
    gui->ShowWindow(intro);
    EXPECT_FALSE(intro->DoBegin());
    EXPECT_EQ(game->GetWorld(), before);
    EXPECT_EQ(game->GetGameType(), gameType);
    EXPECT_TRUE(intro->IsVisible());
}

// ----------------------------------------------------------- load and save

TEST_F(FrontEnd, TheLoadWindowListsPlayersAndDeletesAllOfOneButNeverTheCurrentOne) {
    // Three profiles, with one save for Beta. The list is expected in the order Alpha, Beta, then
    // the free play player.
    WriteProfile("Alpha", "");
    WriteProfile("Beta", "");
    WriteProfile(kFreePlayPlayer, "");
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Beta");
    WriteFileText(dir.File("data/Players/Beta/one.xml"), "<World/>");
    WriteFileText(dir.File("data/Players/Beta/one.bmp"), "BM");
    gui->ShowWindow(load);
    EXPECT_EQ(Rows(load->GetPlayerList()), (std::vector<std::string>{"Alpha", "Beta", kFreePlayPlayer}));

    // Ok without a choice closes with none.
    load->GetPlayerList()->ClearSelection(false);
    EXPECT_TRUE(load->OnSelectPlayer());
    EXPECT_EQ(load->GetSelectedPlayer(), "");
    EXPECT_FALSE(load->IsVisible());

    gui->ShowWindow(load);
    AnswerBoxes({GUI_RESULT_YES});
    // Alpha is made the current player, so deleting Alpha is refused without even asking.
    game->SetPlayerName("Alpha");
    load->GetPlayerList()->SelectByText("Alpha");
    EXPECT_FALSE(load->OnDeletePlayer());
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_TRUE(fs::exists(dir.File("data/Players/Alpha.xml")));

    load->GetPlayerList()->SelectByText("Beta");
    // Beta is deleted after one Yes. Its profile, its folder with the save, and its row must all
    // go.
    EXPECT_TRUE(load->OnDeletePlayer());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_NE(boxTexts[0].find("Are you sure you wish to delete this player - Beta and all related saved games?"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("data/Players/Beta.xml")));
    EXPECT_FALSE(fs::exists(dir.File("data/Players/Beta")));
    EXPECT_EQ(Rows(load->GetPlayerList()), (std::vector<std::string>{"Alpha", kFreePlayPlayer}));
}

// A player's folder may be his own link to where he keeps other things too:
// deleting him takes his saved games, each with its picture, and whatever
// else is there stays, wherever the folder is.
TEST_F(FrontEnd, DeletingAPlayerTakesOnlyHisSavedGamesWithTheirPictures) {
    // Three layouts: a plain company folder, a company folder that is a link to another folder,
    // and a players folder that is a link. Each round clears both trees so the layouts do not mix.
    const fs::path root(dir.Path());
    const struct {
        const char* name;
        const char* link;    // made a link to the target, when set
        const char* target;  // relative to the link's folder
        const char* company;  // where the company's files are
    } cases[] = {
        {"plain folder", nullptr, nullptr, "data/Players/Acme"},
        {"company folder as a link", "data/Players/Acme", "../../Documents", "Documents"},
        {"players folder as a link", "data/Players", "../Documents/Players", "Documents/Players/Acme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "data" / "Players");
        fs::remove_all(root / "Documents");
        if (c.link) {
            fs::create_directories((root / c.link).parent_path());
            // The target is made first, relative to the link's parent and normalised, so that the
            // ".." parts resolve before the link is created.
            fs::create_directories(((root / c.link).parent_path() / c.target).lexically_normal());
            // The link stores the relative target as given, so it resolves from the link's own
            // folder.
            fs::create_directory_symlink(c.target, root / c.link);
        }
        const fs::path company = root / c.company;
        fs::create_directories(company);
        // WriteProfile writes through data/Players. In the third case that path goes through the
        // link into the documents folder.
        WriteProfile("Acme", "");
        WriteFileText((company / "Monday.xml").string(), "<?xml version=\"1.0\" ?>\n<World><name>Ridge</name></World>");
        WriteFileText((company / "Monday.bmp").string(), "BM");
        WriteFileText((company / "Old Game.xml").string(), "<!-- kept --><World/>");
        // notes.xml and Worlds.xml are .xml files, yet their roots are <notes/> and <Worlds/>
        // rather than <World>. Together with the .bmp and .txt files, they are expected to be
        // neither listed nor deleted.
        const std::vector<std::string> others = {"notes.xml", "photo.bmp", "letter.txt", "Worlds.xml"};
        for (const std::string& other : others)
            WriteFileText((company / other).string(), other == "Worlds.xml" ? "<Worlds/>" : "<notes/>");

        ShowStatus("Acme");
        guiListBox* saves = nullptr;
        ASSERT_TRUE(status->FindChild("save list", &saves));
        std::vector<std::string> rows = Rows(saves);
        std::sort(rows.begin(), rows.end());
        // Only the two World files are listed, "Monday" with a picture and "Old Game" without one.
        EXPECT_EQ(rows, (std::vector<std::string>{"Monday", "Old Game"}));
        gui->CloseWindow(status, GUI_RESULT_OK);

        gui->ShowWindow(load);
        AnswerBoxes({GUI_RESULT_YES});
        load->GetPlayerList()->SelectByText("Acme");
        EXPECT_TRUE(load->OnDeletePlayer());
        EXPECT_FALSE(fs::exists(root / "data" / "Players" / "Acme.xml"));
        for (const char* save : {"Monday.xml", "Monday.bmp", "Old Game.xml"})
            EXPECT_FALSE(fs::exists(company / save)) << save;
        for (const std::string& other : others) EXPECT_TRUE(fs::exists(company / other)) << other;
        if (c.link) {
            // Deleting the player must remove only files inside the link, never the link itself.
            EXPECT_TRUE(fs::is_symlink(root / c.link));
        }
        EXPECT_EQ(Rows(load->GetPlayerList()), std::vector<std::string>{});
        gui->CloseWindow(load, GUI_RESULT_CANCEL);
    }
}

TEST_F(FrontEnd, TheSaveWindowListsNamesAndAPickFillsTheName) {
    // One save, "Day 3", with its picture in Bob's folder.
    fs::create_directories(fs::path(dir.Path()) / "data" / "Players" / "Bob");
    WriteFileText(dir.File("data/Players/Bob/Day 3.xml"), "<World/>");
    WriteFileText(dir.File("data/Players/Bob/Day 3.bmp"), "BM");
    save->SetFolder(Game::GetPlayerFolder("Bob"));
    save->SetShowPaths(false);
    gui->ShowWindow(save);
    EXPECT_EQ(Rows(save->GetFileList()), (std::vector<std::string>{"Day 3"}));
    // Picking a row fills the name field with the save's stem.
    save->GetFileList()->SelectRow(0, true);
    EXPECT_EQ(save->GetFileName(), "Day 3");

    save->SetShowPaths(true);
    gui->ShowWindow(save);
    // With paths shown, the row holds the folder, a backslash and the stem. Picking it still fills
    // in only the stem.
    EXPECT_EQ(Rows(save->GetFileList()), (std::vector<std::string>{"Data/Players/Bob\\Day 3"}));
    save->SetFileName("");
    save->GetFileList()->SelectRow(0, true);
    EXPECT_EQ(save->GetFileName(), "Day 3");
    // A double click saves at once.
    save->GetFileList()->SendMessage(guiMsgWidget(GUIMSG_DOUBLE_CLICK, save->GetFileList(), "file list", zu::any()));
    EXPECT_FALSE(save->IsVisible());
}

// ------------------------------------------------------- credits and console

TEST_F(FrontEnd, CreditsFillTheirGridFromPersonElementsInFileOrder) {
    // A credits file with three Person elements and one other element. One grid row is expected
    // per Person, in file order, with the other element skipped.
    fs::create_directories(fs::path(dir.Path()) / "data" / "credits");
    WriteFileText(dir.File("data/credits/veldrin.xml"),
                  "<Person><Title>Design</Title><Name>Ada</Name></Person>"
                  "<Other/><Person><Name>Ben</Name></Person>"
                  "<Person><Title>Art</Title><Name>Cy</Name></Person>");
    auto cell = [](guiGrid* grid, int row, int column) {
        auto* box = dynamic_cast<guiTextBox*>(grid->GetCell(row, column));
        return box ? box->GetText() : std::string("<none>");
    };
    // A new window is built after the file is written. The fixture's credits window was built in
    // SetUp, before this file existed.
    CreditsWindow* filled = Add(new CreditsWindow("UI/qor_credits.zub"));
    guiGrid* developer = filled->GetDeveloperGrid();
    ASSERT_NE(developer, nullptr);
    EXPECT_EQ(developer->GetRowCount(), 3);
    EXPECT_EQ(cell(developer, 0, 0), "Design");
    EXPECT_EQ(cell(developer, 0, 1), "Ada");
    // Ben's Person has no Title, so its title cell is empty.
    EXPECT_EQ(cell(developer, 1, 0), "");
    EXPECT_EQ(cell(developer, 1, 1), "Ben");
    EXPECT_EQ(cell(developer, 2, 1), "Cy");
    // No publisher file: its grid stays empty.
    EXPECT_EQ(filled->GetPublisherGrid()->GetRowCount(), 0);
}

TEST_F(FrontEnd, TheConsoleKeepsOnlyTheLastText) {
    // The console starts hidden and must have an output box.
    DebugWindow* console = Add(new DebugWindow());
    EXPECT_FALSE(console->IsVisible());
    ASSERT_NE(console->GetOutputBox(), nullptr);
    console->SetOutputText("first");
    // The second text replaces the first. The compositor is expected to hold one item whose text
    // is "<text>second" exactly as given.
    console->SetOutputText("<text>second");
    guiCompositor* compositor = console->GetOutputBox()->GetCompositor();
    ASSERT_EQ(compositor->GetItemCount(), 1u);
    auto* params = dynamic_cast<const guiTextParams*>(compositor->GetItemParams(0));
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->text, "<text>second");
}

// ------------------------------------------------------------------- result

TEST(ProjectResult, TheSummaryTextsFollowTheResultAndTheScenarioFlags) {
    // Each case gives a result state and the texts JudgeProjectResult must make from it. "Won in
    // time" with 10 and 30.9 gives "20 Days", so the fraction is dropped. "Past the limit" with 40
    // against 30 gives "0 Days", not a negative count. The unlisted result 9 gets an empty title,
    // yet its schedule still reads 29 days. In these cases, recordProfit is set only for the two
    // wins.
    const struct {
        const char* name;
        ProjectResultState state;
        const char* title;
        const char* scheduleLabel;
        const char* schedule;
        const char* budgetLabel;
        const char* budget;
        float profit;
        bool recordProfit;
    } cases[] = {
        {"won in time", {SCENARIO_RESULT_WON, 10, 30.9f, false, false, 80000, 0, 0}, "Project Completed!",
         "Within Schedule By:", "20 Days", "Under Budget By:", "$80,000.00", 80000, true},
        {"out of supplies", {SCENARIO_RESULT_OUT_OF_SUPPLIES, 10, 30, false, false, 500, 0, 0}, "Project Failed!",
         "Time Left For Next Contractor:", "20 Days", "Budget To Be Passed On:", "$500.00", 500, false},
        {"won over budget", {SCENARIO_RESULT_WON, 5, 30, false, true, 1000, 4000, 5000}, "Project Completed!",
         "Within Schedule By:", "25 Days", "Over Budget By:", "$8,000.00", -8000, true},
        {"past the limit", {SCENARIO_RESULT_OVER_BUDGET, 40, 30, false, false, 0, 0, 0}, "Project Failed!",
         "Time Left For Next Contractor:", "0 Days", "Budget To Be Passed On:", "$0.00", 0, false},
        {"over time", {SCENARIO_RESULT_OVER_TIME, 7, 30, true, false, 0, 0, 0}, "Project Failed!",
         "Over Schedule By:", "7 Days", "Budget To Be Passed On:", "$0.00", 0, false},
        {"unknown", {9, 1, 30, false, false, 0, 0, 0}, "", "Time Left For Next Contractor:", "29 Days",
         "Budget To Be Passed On:", "$0.00", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectResultTexts texts = JudgeProjectResult(c.state);
        EXPECT_EQ(texts.title, c.title);
        EXPECT_EQ(texts.scheduleLabel, c.scheduleLabel);
        EXPECT_EQ(texts.schedule, c.schedule);
        EXPECT_EQ(texts.budgetLabel, c.budgetLabel);
        EXPECT_EQ(texts.budget, c.budget);
        EXPECT_FLOAT_EQ(texts.profit, c.profit);
        EXPECT_EQ(texts.recordProfit, c.recordProfit);
    }
}

TEST(ProjectResult, EveryMatchingLevelIsMarkedAndAProfileThatCannotTakeItIsLogged) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    // Level A appears twice, the second time already marked attempted false, with level B between
    // them.
    WriteFileText(dir.File("p.xml"), "<data><levels><level><name>A</name></level><level><name>B</name>"
                                     "</level><level><name>A</name><attempted>false</attempted></level>"
                                     "</levels></data>");
    // A is recorded as won with 12.5 and B as lost with 99. All three level entries are expected
    // to be marked attempted as 1, both A entries get a profit, and B gets none.
    ASSERT_TRUE(RecordLevelResult("p.xml", "A", true, 12.5f));
    ASSERT_TRUE(RecordLevelResult("p.xml", "B", false, 99.0f));
    const std::string text = ReadFileText(dir.File("p.xml"));
    size_t count = 0;
    // Each search restarts one character past the last match, so the loop counts every occurrence
    // of the mark.
    for (size_t at = text.find("<attempted>1</attempted>"); at != std::string::npos;
         at = text.find("<attempted>1</attempted>", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << text;
    EXPECT_EQ(text.find("<attempted>false"), std::string::npos) << text;
    EXPECT_EQ(text.find("99"), std::string::npos) << "a lost level records no profit: " << text;
    size_t profits = 0;
    for (size_t at = text.find("<profit>12.5"); at != std::string::npos; at = text.find("<profit>12.5", at + 1))
        ++profits;
    EXPECT_EQ(profits, 2u) << text;

    WriteFileText(dir.File("bare.xml"), "<data/>");
    // A missing file and a profile with no level list must both return false and log the level's
    // name.
    for (const char* path : {"missing.xml", "bare.xml"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(RecordLevelResult(path, "A", true, 1.0f));
        EXPECT_NE(log.Text().find("Unable to record the result of 'A'"), std::string::npos);
    }
    // The failed record must leave the bare profile byte for byte as it was.
    EXPECT_EQ(ReadFileText(dir.File("bare.xml")), "<data/>");
}

}  // namespace
