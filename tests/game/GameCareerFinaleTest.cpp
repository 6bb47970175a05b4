// The career's last job played as a player plays it, with the gestures the
// README gives: the real executable, headless, on a copy of the content. A
// company that has won the first two jobs is loaded from the main menu; its
// status window leads to the third job's briefing; a grader and a paver are
// leased and an operator hired for each, each operator sent into the
// nearest free machine; the grader's operator, selected, is given the job's
// own depot yard with a click on it, and once it is graded and the grader
// driven off, the paver's operator with another; the job is won, and the
// status window's continue ends the career with the credits.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const kCompany = "Ferrow Build";

// A copy of the content for the run, as shipped but for random events and
// hints (their windows would pause the game for an answer), with the
// company's profile with the first two jobs won: the depot yard is the
// career's last job.
fs::path FinaleContent(const TempDir& dir) {
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteSettingsWithoutHints(content);
    fs::create_directories(content / "data" / "Players" / kCompany);
    WriteFileText((content / "data" / "Players" / (std::string(kCompany) + ".xml")).string(),
                  "<?xml version=\"1.0\" ?>\n<data>\n"
                  "    <playerIcon>UI/icons/playerIcon1.bmp</playerIcon>\n"
                  "    <levels>\n"
                  "        <level><name>Hollin Ridge Tool Shed</name><attempted>1</attempted>"
                  "<profit>4200.000000</profit></level>\n"
                  "        <level><name>Hollin Ridge Crew Yard</name><attempted>1</attempted>"
                  "<profit>6150.000000</profit></level>\n"
                  "        <level><name>Hollin Ridge Depot Yard</name></level>\n"
                  "    </levels>\n</data>\n");
    return content;
}

// Where things are on the 800 by 600 screen.
constexpr int kLoadGameX = 400, kLoadGameY = 290;     // the main menu's "Load Game"
constexpr int kFirstPlayerX = 400, kFirstPlayerY = 200;  // the Load Game list's first row
constexpr int kLoadOkX = 340, kLoadOkY = 420;          // its "Ok"
constexpr int kStatusX = 185, kStatusY = 484;          // the player status window's continue
constexpr int kBeginX = 610, kBeginY = 484;            // the briefing's begin, the summary's continue
constexpr int kHireX = 44, kLeaseX = 124, kBarY = 316;  // "Hire" and "Lease"
constexpr int kGridX = 218, kOperatorY = 380, kGraderY = 439, kPaverY = 557;  // the catalogue cells
constexpr int kEmpX = 32, kEmpY = 252;                 // "Emp"
constexpr int kFirstTaskX = 28, kTaskY = 536;          // the employee panel's first task cell
constexpr int kSpeedX = 756, kSpeedY = 20;             // the clock button
// With the camera at an operator's machine by the yard's south edge (as
// "Emp" leaves it) and the closest steep view ("6", then "2"), the depot
// yard lies above the middle of the screen.
constexpr int kYardX = 400, kYardY = 200;
constexpr int kOffYardX = 570, kOffYardY = 330;        // bare ground beside the yard

TEST(GameCareerFinale, TheDepotYardIsGradedAndPavedAndTheCareerEndsWithTheCredits) {
    TempDir dir;
    const fs::path content = FinaleContent(dir);
    ScreenScript script;
    // The splash ended; "Load Game", the company, "Ok"; the status window's
    // continue leads to the third job's briefing, and begin.
    script.Line("wait-frames 2\nkey Escape\nwait-frames 3").Home();
    script.ClickAt(kLoadGameX, kLoadGameY, 20);
    script.ClickAt(kFirstPlayerX, kFirstPlayerY, 4).ClickAt(kLoadOkX, kLoadOkY, 30);
    script.ClickAt(kStatusX, kStatusY, 20);
    script.ClickAt(kBeginX, kBeginY, 60);
    // "Lease": a grader; "Hire": an operator; the clock at x5. The bars
    // slide in before their cells are pressed. The operator, found with
    // "Emp", is sent into the nearest free machine with his "Enter Nearest
    // Machine": the grader, the only one. Then the same for the paver and a
    // second operator, so that which operator drives which machine does not
    // hang on where the first one strolled while he waited.
    script.ClickAt(kLeaseX, kBarY, 40).DoubleClickAt(kGridX, kGraderY);
    script.ClickAt(kHireX, kBarY, 40).DoubleClickAt(kGridX, kOperatorY);
    script.To(kSpeedX, kSpeedY).Click(2).Click(2);
    script.Line("wait-until present Worker_EquipmentOperator 1\nwait-until present EntityVehicle_Grader 1").Wait(10);
    script.ClickAt(kEmpX, kEmpY, 20).DoubleClickAt(kFirstTaskX, kTaskY);
    script.Line("wait-log Machine has started").Wait(10);
    script.ClickAt(kLeaseX, kBarY, 40).DoubleClickAt(kGridX, kPaverY);
    script.ClickAt(kHireX, kBarY, 40).DoubleClickAt(kGridX, kOperatorY);
    script.Line("wait-until present Worker_EquipmentOperator 2\nwait-until present EntityVehicle_Paver 1").Wait(10);
    script.ClickAt(kEmpX, kEmpY, 20).DoubleClickAt(kFirstTaskX, kTaskY);
    script.Line("wait-log Machine has started").Wait(10);
    // The grader's operator selected ("Emp" steps back to the first), the
    // camera at his machine, a click on the yard: he grades it.
    script.ClickAt(kEmpX, kEmpY, 20).Line("type 6").Wait(5).Line("type 2").Wait(10);
    script.ClickAt(kYardX, kYardY, 20);
    script.Line("wait-until busy Worker_EquipmentOperator 1\nwait-until not busy Worker_EquipmentOperator 1").Wait(10);
    // Graded (his order ended): the grader, parked where its pass ended,
    // driven off the yard with a click on bare ground; the paver's operator
    // selected and the yard clicked again.
    script.ClickAt(kOffYardX, kOffYardY, 300);
    script.ClickAt(kEmpX, kEmpY, 20).Line("type 6").Wait(5).Line("type 2").Wait(10);
    script.ClickAt(kYardX, kYardY, 20);
    // Nobody selected, the camera panned out over the fields: until the job
    // is won the presses below select nothing; then they go on through the
    // summary's continue and the status window's continue.
    script.To(kOffYardX, kOffYardY).Line("mouse-down 1\nwait-frames 2\nmouse-up 1").Wait(5);
    for (int i = 0; i < 12; ++i) script.Line("key Up\nwait-frames 1");
    for (int i = 0; i < 1000; ++i) script.ClickAt(kBeginX, kBeginY, 10).ClickAt(kStatusX, kStatusY, 10);
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const bool credits = game.WaitForLog("Player has won all scenarios. Cannot continue.", std::chrono::seconds(330),
                                         std::chrono::milliseconds(500));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(credits) << log.substr(log.size() > 20000 ? log.size() - 20000 : 0);

    // The loaded company went on to the third job, won it and no other.
    const size_t third = log.find("Setting the scenario index to: 2.");
    ASSERT_NE(third, std::string::npos);
    // Won only with every goal met: the yard paved and Site Road 1 joined to
    // Site Road 2.
    const size_t won = log.find("Scenario Won!", third);
    ASSERT_NE(won, std::string::npos);
    EXPECT_EQ(log.find("Scenario Lost!"), std::string::npos);
    // The credits came from the status window's continue after the win,
    // with the window that shows them found.
    EXPECT_NE(log.find("Setting the player name to: Ferrow Build.", won), std::string::npos);
    EXPECT_EQ(log.find("Couldn't find credits window element."), std::string::npos);

    // Every level of the career attempted and its profit recorded.
    const std::string profile = ReadFileText((content / "data" / "Players" / "Ferrow Build.xml").string());
    for (const char* level : {"Hollin Ridge Tool Shed", "Hollin Ridge Crew Yard", "Hollin Ridge Depot Yard"}) {
        const size_t at = profile.find(std::string("<name>") + level + "</name>");
        ASSERT_NE(at, std::string::npos) << level << "\n" << profile;
        const size_t next = profile.find("</level>", at);
        const std::string entry = profile.substr(at, next - at);
        EXPECT_NE(entry.find("<attempted>1</attempted>"), std::string::npos) << entry;
        EXPECT_NE(entry.find("<profit>"), std::string::npos) << entry;
    }
}

}  // namespace
