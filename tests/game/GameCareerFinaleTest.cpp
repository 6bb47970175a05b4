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

// A copy of the content for the run as shipped, random events and all (the
// script answers their windows whenever they come), with hints turned off
// in the settings, as a player may, and the company's profile with the
// first two jobs won: the depot yard is the career's last job.
fs::path FinaleContent(const TempDir& dir) {
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content, true);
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

// "Emp" until an operator on foot is the selection, then his "Enter Nearest
// Machine" (given again while he walks, should a window have taken it)
// until `seated` operators sit in machines.
void BoardTheNearestMachine(ScreenScript& script, int seated) {
    script.Repeat(12).AnswerEvents().ClickAt(kEmpX, kEmpY, 10).RepeatedUntil("selected Worker_EquipmentOperator");
    script.Repeat(1000).AnswerEvents().DoubleClickAt(kFirstTaskX, kTaskY);
    script.RepeatedUntil("seated Worker_EquipmentOperator " + std::to_string(seated)).Wait(10);
}

// "Emp" until the driver of the `machine` is the selection, the closest
// steep view ("6", then "2") at his machine, and a click on the yard until
// he carries out the order it gives.
void ClickTheYardFrom(ScreenScript& script, const std::string& machine) {
    script.Repeat(12).AnswerEvents().ClickAt(kEmpX, kEmpY, 10).RepeatedUntil("selected " + machine);
    script.Line("type 6").Wait(5).Line("type 2").Wait(10);
    script.Repeat(5).AnswerEvents().ClickAt(kYardX, kYardY, 10).RepeatedUntil("busy Worker_EquipmentOperator 1");
}

TEST(GameCareerFinale, TheDepotYardIsGradedAndPavedAndTheCareerEndsWithTheCredits) {
    TempDir dir;
    const fs::path content = FinaleContent(dir);
    ScreenScript script;
    // The splash ended; "Load Game", the company, "Ok"; the status window's
    // continue leads to the third job's briefing, and begin.
    script.Line("wait-frames 2\nkey Escape").Until("shown main menu").Still().Home();
    script.ClickAt(kLoadGameX, kLoadGameY, 2).Until("shown Load Game Window").Still();
    script.ClickAt(kFirstPlayerX, kFirstPlayerY, 4).ClickAt(kLoadOkX, kLoadOkY, 2);
    script.Until("shown Player Status Window").Still().ClickAt(kStatusX, kStatusY, 2);
    script.Until("shown project intro window").Still().ClickAt(kBeginX, kBeginY, 2);
    // "Lease": a grader; "Hire": an operator; the clock at x5. The bars
    // slide in before their cells are pressed. All on the first game day,
    // on which no random event comes.
    script.Logged("Activation complete.").Still();
    script.ClickAt(kLeaseX, kBarY, 2).Until("shown Equipment Bar").Still();
    script.DoubleClickAtUntil(kGridX, kGraderY, "ordered EntityVehicle_Grader 1");
    script.ClickAt(kHireX, kBarY, 2).Until("shown Employee Bar").Still();
    script.DoubleClickAtUntil(kGridX, kOperatorY, "ordered Worker_EquipmentOperator 1");
    script.ClickAt(kSpeedX, kSpeedY, 2).Click(2);
    // From the second day an event's window may come up at any time: each
    // step below answers one that has, and is played again until the game
    // shows it was taken. The operator, found with "Emp", is sent into the
    // nearest free machine with his "Enter Nearest Machine": the grader,
    // the only one. Then the same for the paver and a second operator, so
    // that which operator drives which machine does not hang on where the
    // first one strolled while he waited.
    script.AnsweringUntil("present Worker_EquipmentOperator 1").AnsweringUntil("present EntityVehicle_Grader 1");
    BoardTheNearestMachine(script, 1);
    script.Repeat(5).AnswerEvents().ClickAt(kLeaseX, kBarY, 2).RepeatedUntil("shown Equipment Bar").Still();
    script.Repeat(5).AnswerEvents().DoubleClickAt(kGridX, kPaverY).RepeatedUntil("ordered EntityVehicle_Paver 1");
    script.Repeat(5).AnswerEvents().ClickAt(kHireX, kBarY, 2).RepeatedUntil("shown Employee Bar").Still();
    script.Repeat(5).AnswerEvents().DoubleClickAt(kGridX, kOperatorY);
    script.RepeatedUntil("ordered Worker_EquipmentOperator 2");
    script.AnsweringUntil("present Worker_EquipmentOperator 2").AnsweringUntil("present EntityVehicle_Paver 1");
    BoardTheNearestMachine(script, 2);
    // The grader's operator selected ("Emp" steps back to the first), the
    // camera at his machine, a click on the yard: he grades it.
    ClickTheYardFrom(script, "EntityVehicle_Grader");
    script.AnsweringUntil("not busy Worker_EquipmentOperator 1");
    // Graded (his order ended): the grader, parked where its pass ended,
    // driven off the yard with a click on bare ground; the paver's operator
    // selected and the yard clicked again.
    script.AnswerEvents().ClickAt(kOffYardX, kOffYardY, 2);
    for (int i = 0; i < 10; ++i) script.AnswerEvents().Wait(30);
    ClickTheYardFrom(script, "EntityVehicle_Paver");
    // Nobody selected, the camera panned out over the fields: until the job
    // is won the presses below select nothing; then they go on through the
    // summary's continue and the status window's continue.
    script.AnswerEvents().To(kOffYardX, kOffYardY).Line("mouse-down 1\nwait-frames 2\nmouse-up 1").Wait(5);
    for (int i = 0; i < 12; ++i) script.Line("key Up\nwait-frames 1");
    for (int i = 0; i < 1000; ++i)
        script.AnswerEvents().ClickAt(kBeginX, kBeginY, 10).ClickAt(kStatusX, kStatusY, 10);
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
