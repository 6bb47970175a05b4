// The input manager's set-up by the game: the default bindings of the game's
// actions, the player's bindings file over them, and writing the file back.
#include "framework/input/InputMgrDI.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "terrain/QuadTree.h"
#include "world/World.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Actions are numbered 0 to 63, the range the drop messages name.
const int kActions = 64;

// An action's default: the control's name, its device type and range kind.
struct Default {
    int action;
    const char* control;
    int deviceType;
    // Range kinds run from 0 to 2, as the drop message for range 7 states.
    int range;
};
// There are sixteen defaults, and actions missing from the table, such as 10 to 13, have no
// binding. W serves both action 6 (range 2) and action 17 (range 0).
const Default kDefaults[] = {
    {0, "X-axis", zuDevice::TYPE_MOUSE, 0},   {1, "Y-axis", zuDevice::TYPE_MOUSE, 0},
    {2, "Wheel", zuDevice::TYPE_MOUSE, 0},    {3, "Button 0", zuDevice::TYPE_MOUSE, 0},
    {4, "Button 2", zuDevice::TYPE_MOUSE, 0}, {5, "Button 1", zuDevice::TYPE_MOUSE, 0},
    {6, "W", zuDevice::TYPE_KEYBOARD, 2},     {7, "S", zuDevice::TYPE_KEYBOARD, 1},
    {8, "A", zuDevice::TYPE_KEYBOARD, 1},     {9, "D", zuDevice::TYPE_KEYBOARD, 2},
    {14, "C", zuDevice::TYPE_KEYBOARD, 0},    {16, "Tab", zuDevice::TYPE_KEYBOARD, 0},
    {17, "W", zuDevice::TYPE_KEYBOARD, 0},    {18, "R", zuDevice::TYPE_KEYBOARD, 0},
    {19, "Home", zuDevice::TYPE_KEYBOARD, 0}, {20, "H", zuDevice::TYPE_KEYBOARD, 0},
};

// The bindings as the input manager writes them: action -> (device, range).
std::map<int, std::pair<int, int>> WrittenBindings(zuInputMgr& input) {
    TiXmlElement controls("controls");
    input.WriteBindings(&controls);
    std::map<int, std::pair<int, int>> bindings;
    // Expects every device to carry an index child and every control to carry action and range
    // children.
    for (TiXmlElement* device = controls.FirstChildElement("device"); device;
         device = device->NextSiblingElement("device"))
        for (TiXmlElement* control = device->FirstChildElement("control"); control;
             control = control->NextSiblingElement("control"))
            bindings[std::stoi(control->FirstChildElement("action")->GetText())] = {
                std::stoi(device->FirstChildElement("index")->GetText()),
                std::stoi(control->FirstChildElement("range")->GetText())};
    return bindings;
}

// A game object of the test's own in a fresh working folder with a "data"
// folder, so the bindings file the game reads and writes is the test's.
class GameBindings : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state is reset before and after each test, so no device state carries over
        // from one test to the next.
        dinput::ResetState();
        // SaveInputBindings writes into data and fails without it, as SavedBindingsLoadBackEqual
        // shows.
        std::filesystem::create_directory(dir.File("data"));
    }
    void TearDown() override { dinput::ResetState(); }

    // Every action but `changed` holds its default binding alone.
    void ExpectDefaults(int changed = -1) {
        zuInputMgr* input = game.GetInputManager();
        ASSERT_NE(input, nullptr);
        const auto written = WrittenBindings(*input);
        int bound = 0;
        for (const Default& d : kDefaults) {
            // The changed action is skipped here; the calling test checks its binding itself.
            if (d.action == changed) continue;
            SCOPED_TRACE("action " + std::to_string(d.action));
            ASSERT_EQ(input->GetBindingCount(d.action, 0), 1);
            EXPECT_EQ(input->GetBindingName(d.action, 0, 0), d.control);
            ASSERT_EQ(written.count(d.action), 1u);
            // The written device is an index, compared with the index of the device of the
            // default's type.
            EXPECT_EQ(written.at(d.action).first, input->FindDeviceByType(d.deviceType));
            EXPECT_EQ(written.at(d.action).second, d.range);
            ++bound;
        }
        int total = 0;
        for (int action = 0; action < kActions; ++action) total += input->GetBindingCount(action, 0);
        // The total over all 64 actions rules out extra bindings: with action 16 changed, 15
        // defaults plus Q make 16.
        EXPECT_EQ(total, bound + (changed >= 0 ? 1 : 0));
    }

    TempDir dir;
    // Built after dir and destroyed before it, so the old working folder is back before the
    // temporary folder is removed.
    ScopedWorkingDir cwd{dir.Path()};
    // Declared before game, so the global application slot is restored only after the test's game
    // is destroyed.
    SingletonSlotGuard<zuApp> keepGlobalGame;
    Game game;
};

TEST_F(GameBindings, WithoutABindingsFileTheSixteenDefaultsHold) {
    LogCapture log;
    // With no data/controls.xml, both messages are logged and the defaults apply.
    ASSERT_TRUE(game.SetupInputManager());
    EXPECT_NE(log.Text().find("Restoring input settings to default values."), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Unable to load saved input settings. Setting defaults instead."), std::string::npos);
    ExpectDefaults();
    EXPECT_EQ(int(std::size(kDefaults)), 16);
}

TEST_F(GameBindings, AFileBindingOnlyTheHudToggleChangesOnlyThatBinding) {
    // Find where the keyboard and its Q key are, as the file names them.
    zuInputMgrDI probe;
    // A separate input manager finds the keyboard's index and the Q key's code on this machine, so
    // the file matches what the game enumerates.
    ASSERT_TRUE(probe.Initialize());
    const int keyboard = probe.FindDeviceByType(zuDevice::TYPE_KEYBOARD);
    const int q = probe.FindControl(keyboard, "Q");
    ASSERT_GE(q, 0);
    // Binds action 16, whose default is Tab, to Q.
    WriteFileText(dir.File("data/controls.xml"),
                  "<controls><device><index>" + std::to_string(keyboard) + "</index><name>Keyboard</name>"
                  "<control><code>" + std::to_string(q) + "</code><name>Q</name><action>16</action>"
                  "<range>0</range><player>0</player></control></device></controls>");

    LogCapture log;
    ASSERT_TRUE(game.SetupInputManager());
    // A usable file logs no failure message.
    EXPECT_EQ(log.Text().find("Unable to load saved input settings"), std::string::npos) << log.Text();
    ASSERT_EQ(game.GetInputManager()->GetBindingCount(16, 0), 1);
    EXPECT_EQ(game.GetInputManager()->GetBindingName(16, 0, 0), "Q");
    // Action 16 now holds only Q; every other default stays as it was.
    ExpectDefaults(16);
}

TEST_F(GameBindings, AnUnusableBindingsFileLeavesTheDefaults) {
    const struct {
        const char* name;
        const char* text;
        const char* logged;
    } cases[] = {
        {"another root", "<bindings><device><index>1</index></device></bindings>",
         "'data/controls.xml' has the root element 'bindings', not 'controls'; its bindings are not used."},
        {"not XML", "<controls><device>", "data/controls.xml"},
        {"empty", "", "data/controls.xml"},
    };
    // The same game is set up again for each case, each time from a new file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(dir.File("data/controls.xml"), c.text);
        LogCapture log;
        // Setup still succeeds; only the file's bindings are rejected.
        ASSERT_TRUE(game.SetupInputManager());
        EXPECT_NE(log.Text().find("Unable to load saved input settings. Setting defaults instead."),
                  std::string::npos);
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        ExpectDefaults();
    }
}

// Bindings whose numbers are out of range (a control the device does not
// have among them) are dropped with a line that names the file and the
// numbers; the defaults they would replace stay.
TEST_F(GameBindings, OutOfRangeBindingsAreLoggedAndDropped) {
    // The code "abc" reads as control -1, and 100000 lies past the controls of device 0.
    const struct {
        const char* control;
        const char* logged;
    } cases[] = {
        {"<code>1</code><action>64</action>", "action 64 (0 to 63)"},
        {"<code>1</code><action>-3</action>", "action -3 (0 to 63)"},
        {"<code>-1</code><action>3</action>", "control -1"},
        {"<code>1</code><action>3</action><range>7</range>", "range 7 (0 to 2)"},
        {"<code>100000</code><action>3</action>", "control 100000 (0 to "},
        {"<code>abc</code><action>3</action>", "control -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Every case uses device index 0.
        WriteFileText(dir.File("data/controls.xml"),
                      std::string("<controls><device><index>0</index><control>") + c.control + "</control></device></controls>");
        LogCapture log;
        ASSERT_TRUE(game.SetupInputManager());
        EXPECT_NE(log.Text().find("Binding dropped:"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("data/controls.xml"), std::string::npos);
        ExpectDefaults();
    }
}

// A file of many unusable bindings gives one line for the first and a count,
// not a line for each.
TEST_F(GameBindings, ManyDroppedBindingsGiveOneLineAndACount) {
    std::string controls;
    // Actions 100 to 149, all out of range.
    for (int i = 0; i < 50; ++i) controls += "<control><code>1</code><action>" + std::to_string(100 + i) + "</action></control>";
    WriteFileText(dir.File("data/controls.xml"), "<controls><device><index>0</index>" + controls + "</device></controls>");
    LogCapture log;
    ASSERT_TRUE(game.SetupInputManager());
    const std::string& text = log.Text();
    const size_t first = text.find("Binding dropped:");
    ASSERT_NE(first, std::string::npos) << text;
    // The message does not appear a second time after the first line.
    EXPECT_EQ(text.find("Binding dropped:", first + 1), std::string::npos) << text;
    EXPECT_NE(text.find("50 bindings of data/controls.xml were dropped in all."), std::string::npos) << text;
    ExpectDefaults();
}

TEST_F(GameBindings, SavedBindingsLoadBackEqual) {
    ASSERT_TRUE(game.SetupInputManager());
    zuInputMgr* input = game.GetInputManager();
    // A player's own choice beside the defaults.
    const int keyboard = input->FindDeviceByType(zuDevice::TYPE_KEYBOARD);
    // Action 19 gets Space in addition to its default, Home, so it now has two bindings.
    ASSERT_TRUE(input->AddBinding(19, keyboard, input->FindControl(keyboard, "Space"), 0, 0));
    ASSERT_TRUE(game.SaveInputBindings());

    TiXmlDocument document;
    // The file is read back from disk as a plain document, whose root must be controls.
    ASSERT_TRUE(document.LoadFile(dir.File("data/controls.xml").c_str()));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_EQ(document.RootElement()->ValueStr(), "controls");

    // A fresh manager reads the file, so the comparison is independent of the game's own state.
    zuInputMgrDI reread;
    ASSERT_TRUE(reread.Initialize());
    reread.ReadBindings(document.RootElement());
    EXPECT_EQ(WrittenBindings(reread), WrittenBindings(*input));
    for (int action = 0; action < kActions; ++action) {
        SCOPED_TRACE("action " + std::to_string(action));
        ASSERT_EQ(reread.GetBindingCount(action, 0), input->GetBindingCount(action, 0));
        for (int i = 0; i < input->GetBindingCount(action, 0); ++i)
            EXPECT_EQ(reread.GetBindingName(action, i, 0), input->GetBindingName(action, i, 0));
    }
    // Both managers list Space as action 19's first binding, since the loop above found their
    // names equal.
    EXPECT_EQ(reread.GetBindingName(19, 0, 0), "Space");

    // Without the data folder there is nowhere to write.
    std::filesystem::remove_all(dir.File("data"));
    // With the data folder removed, the save fails.
    EXPECT_FALSE(game.SaveInputBindings());
}

// Action 12, bound to a key, inverts the world quadtree's three further debug
// flags on every frame the key is down.
TEST_F(GameBindings, ActionTwelveTogglesTheQuadtreesThreeDebugFlags) {
    ASSERT_TRUE(game.SetupInputManager());
    ASSERT_NE(GUIManager::GetInstance(), nullptr);
    zuInputMgr* input = game.GetInputManager();
    const int keyboard = input->FindDeviceByType(zuDevice::TYPE_KEYBOARD);
    ASSERT_TRUE(input->AddBinding(12, keyboard, input->FindControl(keyboard, "F"), 0, 0));
    zuWorld world;
    ASSERT_NE(world.GetQuadTree(), nullptr);
    // The world is attached so action 12 has a quadtree to act on; it is detached at the end,
    // before the local world goes out of scope.
    game.SetWorld(&world);
    // Each frame pushes one key event for F, lets the devices read it and runs the game's input
    // handling with 0.1 seconds.
    auto frame = [&](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = SDL_SCANCODE_F;
        SDL_PushEvent(&e);
        input->UpdateDevices();
        game.ProcessInput(0.1f);
        return std::vector<bool>{world.GetQuadTree()->GetExtraDebugFlag(0), world.GetQuadTree()->GetExtraDebugFlag(1),
                                 world.GetQuadTree()->GetExtraDebugFlag(2)};
    };
    const std::vector<bool> off(3, false), on(3, true);
    EXPECT_EQ(frame(false), off);
    EXPECT_EQ(frame(true), on);
    // A held key toggles the flags again on the next frame, back to off.
    EXPECT_EQ(frame(true), off) << "a held key repeats";
    EXPECT_EQ(frame(false), off);
    EXPECT_EQ(frame(true), on);
    // The key is released so nothing is left held when the test ends.
    frame(false);
    game.SetWorld(nullptr);
}

// The bindings file the game ships is what the defaults write today.
TEST_F(GameBindings, TheShippedBindingsFileIsWhatTheDefaultsWrite) {
    ASSERT_TRUE(game.SetupInputManager());
    ASSERT_TRUE(game.SaveInputBindings());
    // The file shipped in the content folder must match what the defaults save, byte for byte.
    const std::string shipped = ReadFileText(std::string(GAME_CONTENT_DIR) + "/data/controls.xml");
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(ReadFileText(dir.File("data/controls.xml")), shipped);
}

}  // namespace
