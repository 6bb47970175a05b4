// A free game saved, the game quit and started again, and the save loaded:
// the real executable, headless, on a copy of the content, twice. The first
// run begins the tool-shed job with a crew of two, lets it run a while,
// saves from the game menu under a typed name and quits through the menus.
// The second run loads that save from the player's status, saves it again
// at once over the same name and quits. Both saves must hold
// the same world.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/TestSupport.h"
#include "world/World.h"  // before the sample-site header, which uses it whole
#include "tests/game/SampleSiteGame.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The saved entities by id: type and name.
std::set<std::string> EntitiesOf(const fs::path& file) {
    std::set<std::string> out;
    TiXmlDocument document;
    if (!document.LoadFile(file.string().c_str()) || !document.RootElement()) return out;
    const TiXmlElement* entities = document.RootElement()->FirstChildElement("Entities");
    for (const TiXmlElement* entity = entities ? entities->FirstChildElement() : nullptr; entity;
         entity = entity->NextSiblingElement()) {
        std::string line = entity->Value();
        for (const char* field : {"entityID", "type", "name"}) {
            const TiXmlElement* child = entity->FirstChildElement(field);
            line += std::string(" ") + (child && child->GetText() ? child->GetText() : "-");
        }
        out.insert(line);
    }
    return out;
}

// The values of the named elements, in file order.
void Collect(const TiXmlElement* element, const std::set<std::string>& names, std::vector<double>& out) {
    for (; element; element = element->NextSiblingElement()) {
        if (names.count(element->Value())) out.push_back(std::strtod(element->GetText() ? element->GetText() : "", nullptr));
        Collect(element->FirstChildElement(), names, out);
    }
}

std::vector<double> ValuesOf(const fs::path& file, const std::set<std::string>& names) {
    std::vector<double> out;
    TiXmlDocument document;
    if (document.LoadFile(file.string().c_str())) Collect(document.RootElement(), names, out);
    return out;
}

// The end of a game's log, for a failure message.
std::string Tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }

// The save's name, typed into the save window each time.
const char* const kName = "Before The Restart";

// Runs the game on the script until it quits by itself; each of the test's
// two runs has half the time a scripted run is given.
std::string Play(const fs::path& content, const fs::path& scriptFile, const std::string& script, int& exitCode) {
    WriteFileText(scriptFile.string(), script);
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile.string()}});
    exitCode = game.WaitForExit(kGameRunLimit / 2);
    return game.Log();
}

TEST(GameFreePlayRestart, AFreeGameSavedBeforeAQuitLoadsInTheNextRunAsItWasSaved) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // The tool-shed job begins with two labourers of the crew on the site.
    ASSERT_TRUE(InsertAfter(content / "data" / "scenarios" / "hollin_ridge_1.xml", "</lostResourcesDescription>",
                            "\n    <StartingUnit type=\"worker\" class=\"Hire_Laborer\" target=\"2\"/>"));

    // The first run: the job begun and run for a while, saved, and the game
    // quit.
    {
        ScreenScript script(kScriptToFreePlay, 400, 340);
        script.Wait(90).SaveFromTheMenu(kName).QuitThroughTheMenus();
        int exitCode = -1;
        const std::string log = Play(content, fs::path(dir.Path()) / "first.txt", script.Text(), exitCode);
        ASSERT_EQ(exitCode, 0) << Tail(log);
        EXPECT_NE(log.find("Loaded 2 starting units."), std::string::npos) << Tail(log);
        EXPECT_NE(log.find("Saving file."), std::string::npos) << Tail(log);
    }
    const std::vector<fs::path> saves = FreePlaySaves(content);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stem().string(), kName);
    const fs::path kept = fs::path(dir.Path()) / "first save.xml";
    fs::copy_file(saves[0], kept);
    // What the first run saved: the crew among the world's entities.
    const std::set<std::string> entities = EntitiesOf(kept);
    int workers = 0;
    for (const std::string& entity : entities) workers += entity.find(" Worker_Construction ") != std::string::npos;
    EXPECT_EQ(workers, 2) << sample_site::Lines({entities.begin(), entities.end()});

    // The second run: the main menu's "Load Game" at (400, 290), the first
    // player at (300, 199) and "Ok" at (340, 420); the player's first save
    // at (240, 371) and "Load" at (485, 484). Escape opens the game menu
    // as soon as the game is loaded, which holds the game still; the save
    // over the same name is confirmed with "Yes" at (358, 348) and the game
    // quit.
    {
        ScreenScript script("wait-frames 2\nkey Escape\n", 0, 0);
        script.Until("shown main menu").Still().Home();
        script.ClickAt(400, 290, 2).Until("shown Load Game Window").Still();
        script.ClickAt(300, 199).ClickAt(340, 420, 2).Until("shown Player Status Window").Still();
        script.ClickAt(240, 371).ClickAt(485, 484, 2).Logged("Activation complete.").Line("key Escape");
        script.Until("shown game menu").Still();
        // The menu is open: its own button needs no second press.
        script.ClickAt(400, 277, 2).Until("shown Save Game Window").Still().ClickAt(575, 380).Retype(kName);
        script.ClickAt(340, 420, 2).Until("shown message box").Still().ClickAt(358, 348, 2).Logged("Saving file.");
        script.Until("not shown game menu").Still().QuitThroughTheMenus();
        int exitCode = -1;
        const std::string log = Play(content, fs::path(dir.Path()) / "second.txt", script.Text(), exitCode);
        ASSERT_EQ(exitCode, 0) << Tail(log);
        const size_t loaded = log.find("Loading saved game 'Data/Players/Free Play Construction Company/");
        ASSERT_NE(loaded, std::string::npos) << Tail(log);
        EXPECT_NE(log.find("Found existing saved game with matching name.", loaded), std::string::npos) << Tail(log);
        EXPECT_NE(log.find("Saving file.", loaded), std::string::npos) << Tail(log);
    }
    ASSERT_EQ(FreePlaySaves(content).size(), 1u);
    EXPECT_EQ(EntitiesOf(saves[0]), entities);
    // The loaded game ran for a frame or two before its menu held it: its
    // clocks went on from the saved values, never from zero, by no more than
    // the game time that passed.
    const std::set<std::string> clocks = {"secondsPlayed", "timealive", "timeBored", "timeIdle", "constructionRate"};
    const std::vector<double> before = ValuesOf(kept, clocks), after = ValuesOf(saves[0], clocks);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    const std::vector<double> played = ValuesOf(kept, {"secondsPlayed"}),
                              playedOn = ValuesOf(saves[0], {"secondsPlayed"});
    ASSERT_EQ(played.size(), 1u);
    ASSERT_EQ(playedOn.size(), 1u);
    const double passed = playedOn[0] - played[0];
    EXPECT_GE(passed, 0.0);
    EXPECT_LT(passed, 5.0);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_GE(after[i], before[i]) << i;
        EXPECT_LE(after[i], before[i] + passed + 1e-3) << i;
    }
    // Everything else element by element, but for those clocks, the clips'
    // own timers, which a loaded person starts afresh, and the time of a
    // worker's next look for his foreman, drawn anew whenever the clock
    // passes it, and the part second until the random events' next roll.
    sample_site::Comparison how;
    how.skipped = {"animData", "timeOfLastSupervisorCheck", "rollClock"};
    how.skipped.insert(how.skipped.end(), clocks.begin(), clocks.end());
    const std::vector<std::string> differences = sample_site::CompareFiles(kept.string(), saves[0].string(), how);
    EXPECT_TRUE(differences.empty()) << sample_site::Lines(differences);
}

}  // namespace
