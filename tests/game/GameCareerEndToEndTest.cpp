// The career played as a player plays it: the real executable, headless, on a
// copy of the content, from the main menu through a new company, the first
// job's briefing, hiring a foreman and two labourers, the tool shed bought
// through the foreman's order and put down on the graded pad, the hands
// ordered onto it, the job won, and on through the player status window to
// the next job's briefing. The second job is played from a company whose
// profile already holds the first: loaded from the main menu, a crew hired,
// two sheds bought and put down, an excavator leased, its operator sent to
// it and ordered onto the pipe strip by the water tower, the job won and on
// to the third job's briefing.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Where things are on the 800 by 600 screen.
constexpr int kBeginX = 610, kBeginY = 484;     // the briefing's begin, the summary's and status's continue
constexpr int kStatusX = 155, kStatusY = 484;  // the player status window's continue
constexpr int kHireX = 44, kHireY = 316;        // "employee btn"
constexpr int kGridX = 218;                     // the catalogue bars' cells
constexpr int kLabourerY = 321, kForemanY = 439;  // the employee grid's first and third rows
constexpr int kFirstStructureY = 321;           // the structure grid's first row
constexpr int kNextEmployeeX = 32, kNextForemanX = 136, kFindY = 252;  // "Emp" and "Frm"
constexpr int kBuildOrderX = 28, kBuildOrderY = 536;  // the foreman's "Build Structure" cell
constexpr int kSpeedX = 756, kSpeedY = 20;      // the clock button
// The small graded pad by the spawn point, with the camera at a hand there
// and drawn back as far as it goes (as buying a structure leaves it).
constexpr int kPadX = 420, kPadY = 520;
// The shed's foundation once put down there.
constexpr int kShedX = 406, kShedY = 521;

// A copy of the content for the run as shipped, random events and all (the
// script answers their windows whenever they come), with hints turned off
// in the settings, as a player may.
fs::path CareerContent(const TempDir& dir) {
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content, true);
    WriteSettingsWithoutHints(content);
    return content;
}

// The splash ended, the main menu come to rest, the pointer in the top left
// corner.
void ToTheMainMenu(ScreenScript& script) {
    script.Line("wait-frames 2\nkey Escape").Until("shown main menu").Still().Home();
}

// The briefing's begin once it has come, and the job's site up.
void BeginTheJob(ScreenScript& script) {
    script.Until("shown project intro window").Still().ClickAt(kBeginX, kBeginY, 2);
    script.Logged("Activation complete.").Still();
}

// From the splash to the first job begun under a typed company name.
void NewCareer(ScreenScript& script, const std::string& company) {
    ToTheMainMenu(script);
    script.ClickAt(400, 240, 2).Until("shown newGame Window").Still();  // "newgame button"
    script.ClickAt(400, 282, 2).Retype(company, 36);  // the name box
    script.ClickAt(340, 365, 2);  // "ok button"
    BeginTheJob(script);
}

// "employee btn" opens the Employee Bar.
void OpenTheEmployeeBar(ScreenScript& script) {
    script.ClickAt(kHireX, kHireY, 2).Until("shown Employee Bar").Still();
}

// "Frm" until the foreman is the selection; an event window that came up
// answered first (from the second game day one may come at any time).
void SelectTheForeman(ScreenScript& script) {
    script.Repeat(12).AnswerEvents().ClickAt(kNextForemanX, kFindY, 10).RepeatedUntil("selected Worker_Foreman");
}

// The foreman's "Build Structure" opens the Structure Bar, whose first
// structure is the shed; bought, the camera draws back as far as it goes and
// the shed's ghost follows the pointer until a click at (x, y) puts it down:
// the phaser that stands for it until it is built is the world's `placed`th.
void BuyAndPutDownAShed(ScreenScript& script, int x, int y, int placed) {
    SelectTheForeman(script);
    script.Repeat(5).AnswerEvents().DoubleClickAt(kBuildOrderX, kBuildOrderY).RepeatedUntil("shown Structure Bar");
    script.Still();
    script.Repeat(5).AnswerEvents().DoubleClickAt(kGridX, kFirstStructureY).RepeatedUntil("ghost").Still();
    // Played again while the footing shows red: a hand who has just come
    // may be strolling across the spot.
    script.Repeat(30).AnswerEvents().To(x, y).Wait(10).Click(2);
    script.RepeatedUntil("present ConstructionPhaser " + std::to_string(placed));
}

// "Emp" steps to the next employee (the camera goes to him) and, when he
// is a labourer with nothing to do, by the spawn point where he came, a
// click on the foundation at (x, y) orders him onto it; until `hands`
// labourers carry out such an order. An order lost to an event window that
// came up is given again, and nobody else is sent anywhere.
void SendAHand(ScreenScript& script, int x, int y, int hands) {
    script.Repeat(24).AnswerEvents().ClickAt(kNextEmployeeX, kFindY, 10);
    script.Line("when selected idle Worker_Construction").ClickAt(x, y, 10).To(kNextEmployeeX, kFindY).Line("end");
    script.RepeatedUntil("busy Worker_Construction " + std::to_string(hands));
}

// The clock button pressed twice: x5.
void Hurry(ScreenScript& script) {
    script.AnswerEvents().ClickAt(kSpeedX, kSpeedY, 2).AnswerEvents().Click(2);
}

// A foreman and two labourers hired at x1; once they have come (one after
// another, each five seconds after the one before) the shed is bought and
// put down on the pad, and each hand found with "Emp" (the camera goes to
// him, by the spawn point as the foreman was) is ordered onto the shed. All
// within the first game day, which the balance at its end shows.
void BuildTheShed(ScreenScript& script) {
    OpenTheEmployeeBar(script);
    script.DoubleClickAtUntil(kGridX, kForemanY, "ordered Worker_Foreman 1");
    script.DoubleClickAtUntil(kGridX, kLabourerY, "ordered Worker_Construction 1");
    script.DoubleClickUntil("ordered Worker_Construction 2");
    script.Until("present Worker_Construction 2");
    BuyAndPutDownAShed(script, kPadX, kPadY, 1);
    for (int hand = 1; hand <= 2; ++hand) SendAHand(script, kShedX, kShedY, hand);
    // The foreman selected again: a click on the ground only walks him.
    // The camera pans out over the fields, where the continue button's
    // place on the screen holds nothing to pick.
    SelectTheForeman(script);
    for (int i = 0; i < 12; ++i) script.Line("key Up\nwait-frames 1");
    Hurry(script);
}

// Until the job ends: presses on the continue places, which walk the
// selected foreman while the job runs and then go on through the summary,
// the player status window and the next briefing; and the events window
// answered whenever it has come (a random event, the notice that the
// site's materials ran out and were resupplied).
void PressOnUntilTheNextJob(ScreenScript& script) {
    // Each round presses the continue place, then the status window's
    // continue, which lies on the HUD's selection panel: the briefing is
    // always entered by the second press and left by the next first one.
    for (int i = 0; i < 1000; ++i)
        script.AnswerEvents().To(kBeginX, kBeginY).Click(10).To(kStatusX, kStatusY).Click(10);
}

// The second job, "Hollin Ridge Crew Yard", on its own site: where things
// are once a bought shed has drawn the camera back over the ridge.
constexpr int kEquipmentX = 124;                  // "equipment btn"
constexpr int kOperatorY = 380;                   // the employee grid's second row
constexpr int kExcavatorY = 380;                  // the equipment grid's second row
constexpr int kEquipmentHideX = 242, kEquipmentHideY = 252;  // the Equipment Bar's "x"
// The two sheds side by side on the graded pad, and their foundations.
constexpr int kShedAX = 440, kShedAY = 510, kFoundationAX = 435, kFoundationAY = 519;
constexpr int kShedBX = 412, kShedBY = 512, kFoundationBX = 407, kFoundationBY = 521;
// The leased excavator where it is delivered by the road, and the strip
// beside the water tower where the pipe is to be dug.
constexpr int kExcavatorX = 522, kExcavatorScreenY = 359;
constexpr int kStripX = 454, kStripY = 343;
// A profile of the company in the game's own form with the first job done.
void WriteProfileWithTheFirstJob(const fs::path& content, const std::string& company) {
    const fs::path players = content / "data" / "Players";
    fs::create_directories(players);
    WriteFileText((players / (company + ".xml")).string(),
                  "<?xml version=\"1.0\" ?>\n<data>\n    <playerIcon>UI/icons/playerIcon1.bmp</playerIcon>\n"
                  "    <levels>\n"
                  "        <level>\n            <name>Hollin Ridge Tool Shed</name>\n"
                  "            <attempted>1</attempted>\n            <profit>3000</profit>\n        </level>\n"
                  "        <level>\n            <name>Hollin Ridge Crew Yard</name>\n        </level>\n"
                  "        <level>\n            <name>Hollin Ridge Depot Yard</name>\n        </level>\n"
                  "    </levels>\n</data>\n");
}

// From the splash through the main menu's "Load Game" (400, 290), the only
// player at (300, 199) and "Ok" (340, 420) to the player status window, whose
// continue leads to the next job's briefing, begun.
void LoadCareer(ScreenScript& script) {
    ToTheMainMenu(script);
    script.ClickAt(400, 290, 2).Until("shown Load Game Window").Still();
    script.ClickAt(300, 199).ClickAt(340, 420, 2).Until("shown Player Status Window").Still();
    script.ClickAt(kStatusX, kStatusY, 2);
    BeginTheJob(script);
}

// A foreman, four labourers and an operator hired, an excavator leased, and
// the clock at x5, at which hires come one after another a second apart and
// the excavator seven seconds after its order; hands left idle that long
// would sulk for days. Once the foreman has come, two sheds bought through
// his order and put down side by side; once the labourers have come, they
// are sent two to each shed (the same presses reach the walking operator
// and the foreman, who take no building order); once the excavator has
// come, the operator, found with "Emp", is sent to it.
void CrewTwoShedsAndAnExcavator(ScreenScript& script) {
    OpenTheEmployeeBar(script);
    script.DoubleClickAtUntil(kGridX, kForemanY, "ordered Worker_Foreman 1");
    script.DoubleClickAtUntil(kGridX, kLabourerY, "ordered Worker_Construction 1");
    for (int hand = 2; hand <= 4; ++hand) script.DoubleClickUntil("ordered Worker_Construction " + std::to_string(hand));
    script.DoubleClickAtUntil(kGridX, kOperatorY, "ordered Worker_EquipmentOperator 1");
    script.ClickAt(kEquipmentX, kHireY, 2).Until("shown Equipment Bar").Still();
    script.DoubleClickAtUntil(kGridX, kExcavatorY, "ordered EntityVehicle_Excavator 1");
    script.ClickAt(kEquipmentHideX, kEquipmentHideY, 2).Still();
    Hurry(script);
    script.AnsweringUntil("present Worker_Foreman 1");
    BuyAndPutDownAShed(script, kShedAX, kShedAY, 1);
    BuyAndPutDownAShed(script, kShedBX, kShedBY, 2);
    // "Emp" goes through the labourers, the operator and the foreman: two
    // hands to each shed.
    script.AnsweringUntil("present Worker_Construction 4").AnsweringUntil("present Worker_EquipmentOperator 1");
    for (int hand = 1; hand <= 4; ++hand)
        SendAHand(script, hand % 2 ? kFoundationAX : kFoundationBX, hand % 2 ? kFoundationAY : kFoundationBY, hand);
    // The operator, once the excavator has come, sent to it; seated, he is
    // still the selection.
    script.AnsweringUntil("present EntityVehicle_Excavator 1");
    script.Repeat(12).AnswerEvents().ClickAt(kNextEmployeeX, kFindY, 10);
    script.RepeatedUntil("selected Worker_EquipmentOperator");
    script.Repeat(5).AnswerEvents().ClickAt(kExcavatorX, kExcavatorScreenY, 10);
    script.RepeatedUntil("busy Worker_EquipmentOperator 1");
    script.AnsweringUntil("seated Worker_EquipmentOperator 1");
}

// Until the game has begun a second job (its starting units placed twice),
// has ended, or the limit has passed.
bool WaitForTheNextJob(GameProcess& game) {
    const auto end = std::chrono::steady_clock::now() + kGameRunLimit;
    while (!game.HasExited() && std::chrono::steady_clock::now() < end) {
        if (CountIn(game.Log(), "Populating starting units.") >= 2) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return CountIn(game.Log(), "Populating starting units.") >= 2;
}

// The company's profile records the level as attempted, with its profit.
void ExpectAttemptedWithProfit(const fs::path& content, const std::string& level) {
    const std::string profile = ReadFileText((content / "data" / "Players" / "Ferrow Build.xml").string());
    const size_t at = profile.find("<name>" + level + "</name>");
    ASSERT_NE(at, std::string::npos) << profile;
    EXPECT_NE(profile.find("<attempted>1</attempted>", at), std::string::npos) << profile;
    EXPECT_NE(profile.find("<profit>", at), std::string::npos) << profile;
}

TEST(GameCareerEndToEnd, TheFirstJobIsWonAndTheStatusWindowLeadsToTheSecond) {
    TempDir dir;
    const fs::path content = CareerContent(dir);
    ScreenScript script;
    NewCareer(script, "Ferrow Build");
    BuildTheShed(script);
    PressOnUntilTheNextJob(script);
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const bool next = WaitForTheNextJob(game);
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(next) << log;

    // The shed bought and the three hands paid for the first day: 20,000
    // less 4,500 and 220 + 2 x 90. Then the job won, not lost.
    EXPECT_NE(log.find("Day 2 begins with a balance of $15,100.00."), std::string::npos) << log;
    const size_t won = log.find("Scenario Won!");
    ASSERT_NE(won, std::string::npos) << log;
    EXPECT_EQ(log.find("Scenario Lost!"), std::string::npos);
    // The summary's continue led to the company's status window.
    const size_t status = log.find("Setting the player name to: Ferrow Build.", won);
    EXPECT_NE(status, std::string::npos) << log;
    EXPECT_NE(log.find("Loading file: Data/Players/Ferrow Build.xml.", status), std::string::npos) << log;
    // The profile records the first job as attempted and its profit.
    ExpectAttemptedWithProfit(content, "Hollin Ridge Tool Shed");
}

TEST(GameCareerEndToEnd, TheSecondJobFromTheCompanysProfileIsWonWithTwoShedsAndThePipeDitch) {
    TempDir dir;
    const fs::path content = CareerContent(dir);
    WriteProfileWithTheFirstJob(content, "Ferrow Build");
    ScreenScript script;
    LoadCareer(script);
    CrewTwoShedsAndAnExcavator(script);
    // Seated, the operator (still the selection) is ordered onto the strip;
    // then the foreman is picked, so that the presses on the continue places
    // until the job is won only walk him.
    script.Wait(10).Repeat(5).AnswerEvents().ClickAt(kStripX, kStripY, 10);
    script.RepeatedUntil("busy Worker_EquipmentOperator 1");
    SelectTheForeman(script);
    PressOnUntilTheNextJob(script);
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const bool next = WaitForTheNextJob(game);
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(next) << log;
    // The profile led to the second job.
    EXPECT_NE(log.find("Loading file: Data/Players/Ferrow Build.xml."), std::string::npos) << log;
    // Two sheds bought on the first day or the second, and two days' wages
    // and lease paid: 30,000 less 2 x 4,500 and twice a foreman, four
    // labourers and an operator (220 + 4 x 90 + 140) and the excavator (520);
    // 400 more if the school's outing, the job's one event that pays, came
    // on the second day.
    EXPECT_TRUE(log.find("Day 3 begins with a balance of $18,520.00.") != std::string::npos ||
                log.find("Day 3 begins with a balance of $18,920.00.") != std::string::npos)
        << log;
    EXPECT_NE(log.find("Machine has started and is ready to operate."), std::string::npos) << log;
    // The excavator's dirt-pile model is a plain model file, not a
    // description to be read as one.
    EXPECT_EQ(log.find("Unable to read model description"), std::string::npos) << log;
    const size_t won = log.find("Scenario Won!");
    ASSERT_NE(won, std::string::npos) << log;
    EXPECT_EQ(log.find("Scenario Lost!"), std::string::npos);
    // The won summary's continue led to the status window, and its continue
    // to the third job.
    EXPECT_NE(log.find("Setting the player name to: Ferrow Build.", won), std::string::npos) << log;
    ExpectAttemptedWithProfit(content, "Hollin Ridge Crew Yard");
}

}  // namespace
