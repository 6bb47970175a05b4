// The numbered global objects: the program's own report the order they are
// built in and go in, and a second set built in that order shows why it
// matters (the application instance, the decal registrations).
#include "entities/AutoTaskManager.h"
#include "entities/TaskManager.h"
#include "framework/CrashHandler.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/LanguageList.h"
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GlobalOrder.h"
#include "game/ScenarioManager.h"
#include "gui/GUIManager.h"
#include "people/NameGenerator.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Road.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/VehicleStatManager.h"
#include "world/PathMarker.h"
#include "world/SpawnPoint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The variable links the two runs: the test below sets it to a file path for its re-executed
// child, and the child's start-up code checks for it to decide whether to install the exit hook.
constexpr const char* kExitReportVariable = "GLOBAL_ORDER_EXIT_REPORT";

// In the child run below: writes the numbers the globals reported, the
// destructions included, to the file the parent named.
void WriteExitReport(const int* items, int count) {
    const char* path = std::getenv(kExitReportVariable);
    if (!path) return;
    // If the file cannot be opened nothing is written; the parent then reads an empty report and
    // fails on the comparison.
    if (std::FILE* file = std::fopen(path, "w")) {
        for (int i = 0; i < count; ++i) std::fprintf(file, "%d ", items[i]);
        std::fclose(file);
    }
}

// Runs during dynamic initialisation of this file's globals, so the hook is set before main and
// before any global is destroyed at exit; the stored bool itself is never read.
const bool g_ExitReportWanted = [] {
    if (std::getenv(kExitReportVariable)) GlobalOrder::SetExitHook(&WriteExitReport);
    return true;
}();

// The numbers 1 to 15 in order, one for each numbered step the program's globals report.
std::vector<int> OneToFifteen() {
    std::vector<int> items(15);
    for (int i = 0; i < 15; ++i) items[i] = i + 1;
    return items;
}

// In this process the globals are already built; any step reported out of order, missing or twice
// makes the vectors differ.
TEST(GlobalOrder, TheGameGlobalsAreBuiltInTheirNumberedOrder) {
    EXPECT_EQ(GlobalOrder::Reported(), OneToFifteen());
}

// The program run again with nothing to test, so that it only builds its
// globals and destroys them at exit, reporting both.
TEST(GlobalOrder, TheGameGlobalsGoInReverseAtExit) {
    TempDir dir;
    const std::string report = dir.File("order.txt");
    const std::string output = dir.File("child.txt");
    // The child sends its stdout and stderr to a file the parent can show on failure, then
    // re-executes this same test binary with a filter that matches no test, so it only builds and
    // destroys its globals.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv(kExitReportVariable, report.c_str(), 1);
        execl("/proc/self/exe", "test_game", "--gtest_filter=NoTestHasThisName", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit skips the forked copy's exit handlers and
        // destructors, and 127 fails the exit-status check below.
        _exit(127);
    }
    int status = 0;
    bool done = false;
    // Polls without blocking every 50 ms, up to 1200 times, about 60 s; `done` is set by the
    // assignment inside the condition.
    for (int i = 0; i < 1200 && !(done = waitpid(child, &status, WNOHANG) == child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
        kill(child, SIGKILL);
        // Waiting after the kill reaps the child so it does not linger.
        waitpid(child, &status, 0);
        FAIL() << "the child did not finish within 60 s\n" << ReadFileText(output);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFileText(output);

    // Construction then destruction: 1 to 15 followed by 15 to 1, thirty numbers, e.g. "... 14 15
    // 15 14 ...".
    std::vector<int> expected = OneToFifteen();
    std::vector<int> reverse = expected;
    std::reverse(reverse.begin(), reverse.end());
    expected.insert(expected.end(), reverse.begin(), reverse.end());
    std::istringstream text(ReadFileText(report));
    std::vector<int> reported;
    // Reading stops at the end of the text or at the first token that is not an integer.
    for (int item; text >> item;) reported.push_back(item);
    EXPECT_EQ(reported, expected);
}

// Builds one item after another, checking that each takes its own slot and
// that the application instance exists only from item 13 on.
class GlobalItems {
public:
    // SCOPED_TRACE tags every failure with the step number; steps 10, 11 and 14 cover several
    // objects each, built one after another under the same number.
    template <class T, class... Args>
    void Build(int item, std::optional<T>& object, Args&&... args) {
        SCOPED_TRACE(item);
        // Only for types with a GetSingleton member (a C++20 requires-expression): its slot must
        // be empty before the object exists and point at it afterwards.
        if constexpr (requires { T::GetSingleton(); }) {
            EXPECT_EQ(T::GetSingleton(), nullptr);
        }
        object.emplace(std::forward<Args>(args)...);
        if constexpr (requires { T::GetSingleton(); }) {
            EXPECT_EQ(T::GetSingleton(), &*object);
        }
        // For steps below 13 `game` is still empty and never dereferenced; from step 13 on it
        // holds the Game built at that step.
        if (item < 13) EXPECT_EQ(zuApp::GetInstance(), nullptr);
        else EXPECT_EQ(zuApp::GetInstance(), &*game);
    }

    // reset() runs the destructor at once; a type with GetSingleton must clear its slot there.
    template <class T>
    static void Destroy(std::optional<T>& object) {
        object.reset();
        if constexpr (requires { T::GetSingleton(); }) {
            EXPECT_EQ(T::GetSingleton(), nullptr);
        }
    }

    // Declared in build order, so if the test ends early the implicit destructor destroys whatever
    // is left in reverse build order.
    std::optional<zuCrashHandler> crashHandler;
    std::optional<zuGameLog> log;
    std::optional<zuFileIO> fileIO;
    std::optional<zuInitMgr> initMgr;
    std::optional<LanguageList> languages;
    std::optional<GUIManager> gui;
    std::optional<SoundWizard> sound;
    std::optional<zuDraggableDecalManager> decals;
    std::optional<FinanceManager> finance;
    std::optional<VehicleStatManager> vehicleStats;
    std::optional<AttachmentStatManager> attachmentStats;
    std::optional<ExcludeManager> excludes;
    std::optional<TaskManager> tasks;
    std::optional<AutoTaskManager> autoTasks;
    std::optional<ScenarioManager> scenarios;
    std::optional<Game> game;
    std::optional<PathMarker> pathMarker;
    std::optional<TerrainMarker> terrainMarker;
    std::optional<zuSpawnPoint> spawnPoint;
    std::optional<Road> road;
    std::optional<zuNameGenerator> names;
};

// True when one of the manager's (group, decal) registrations matches both the group key and the
// exact object.
bool Holds(const zuDraggableDecalManager& manager, int key, const zuDraggableDecal* decal) {
    for (const auto& [group, registered] : manager.GetRegistrations())
        if (group == key && registered == decal) return true;
    return false;
}

TEST(GlobalOrder, ItemsBuiltInOrderFindWhatTheyNeedAndLeaveEverySlotEmpty) {
    // Every slot emptied for the test's own items, and given back to the
    // program's globals at the end.
    SingletonSlotGuard<zuCrashHandler> crashSlot;
    SingletonSlotGuard<zuFileIO> fileSlot;
    SingletonSlotGuard<zuInitMgr> initSlot;
    SingletonSlotGuard<LanguageList> languageSlot;
    SingletonSlotGuard<GUIManager> guiSlot;
    SingletonSlotGuard<SoundWizard> soundSlot;
    SingletonSlotGuard<zuDraggableDecalManager> decalSlot;
    SingletonSlotGuard<FinanceManager> financeSlot;
    SingletonSlotGuard<VehicleStatManager> vehicleSlot;
    SingletonSlotGuard<AttachmentStatManager> attachmentSlot;
    SingletonSlotGuard<ExcludeManager> excludeSlot;
    SingletonSlotGuard<TaskManager> taskSlot;
    SingletonSlotGuard<AutoTaskManager> autoTaskSlot;
    SingletonSlotGuard<ScenarioManager> scenarioSlot;
    SingletonSlotGuard<zuApp> appSlot;
    SingletonSlotGuard<zuNameGenerator> nameSlot;
    // Emptied only once every guard exists and before the first Build, since Build expects each
    // slot to start null.
    crashSlot.Empty();
    fileSlot.Empty();
    initSlot.Empty();
    languageSlot.Empty();
    guiSlot.Empty();
    soundSlot.Empty();
    decalSlot.Empty();
    financeSlot.Empty();
    vehicleSlot.Empty();
    attachmentSlot.Empty();
    excludeSlot.Empty();
    taskSlot.Empty();
    autoTaskSlot.Empty();
    scenarioSlot.Empty();
    appSlot.Empty();
    nameSlot.Empty();

    GlobalItems items;
    items.Build(1, items.crashHandler, "Game");
    // A crash in a test belongs to the test runner, not to a dump question.
    items.crashHandler->Disable();
    items.Build(2, items.log);
    items.Build(3, items.fileIO);
    items.Build(4, items.initMgr);
    items.Build(5, items.languages, "data/languages");
    items.Build(6, items.gui);
    items.Build(7, items.sound);
    items.Build(8, items.decals);
    items.Build(9, items.finance);
    items.Build(10, items.vehicleStats);
    // The three stat and exclude managers share step 10 and have no order among themselves in this
    // check.
    items.Build(10, items.attachmentStats);
    items.Build(10, items.excludes);
    items.Build(11, items.tasks);
    items.Build(11, items.autoTasks);
    items.Build(12, items.scenarios);
    items.Build(13, items.game);
    items.Build(14, items.pathMarker);
    items.Build(14, items.terrainMarker);
    items.Build(14, items.spawnPoint);
    items.Build(14, items.road);
    items.Build(15, items.names);

    // The marker and the road found the manager of item 8 as they were built.
    EXPECT_EQ(items.decals->GetRegistrations().size(), 2u);
    // The marker is filed under the marker group and the road under the road group, each by its
    // own address.
    EXPECT_TRUE(Holds(*items.decals, DECAL_GROUP_MARKER, &*items.terrainMarker));
    EXPECT_TRUE(Holds(*items.decals, DECAL_GROUP_ROAD, &*items.road));
    // The path marker asked the application for the editor mode: not set, so
    // the marker is hidden.
    EXPECT_FALSE(items.pathMarker->IsVisible());

    // Destroyed in reverse build order; destroying the road drops its registration, leaving one.
    GlobalItems::Destroy(items.names);
    GlobalItems::Destroy(items.road);
    EXPECT_EQ(items.decals->GetRegistrations().size(), 1u);
    GlobalItems::Destroy(items.spawnPoint);
    GlobalItems::Destroy(items.terrainMarker);
    // The terrain marker's destructor removes the last registration.
    EXPECT_TRUE(items.decals->GetRegistrations().empty());
    GlobalItems::Destroy(items.pathMarker);
    GlobalItems::Destroy(items.game);
    // With the Game gone, the application instance slot is null again.
    EXPECT_EQ(zuApp::GetInstance(), nullptr);
    GlobalItems::Destroy(items.scenarios);
    GlobalItems::Destroy(items.autoTasks);
    GlobalItems::Destroy(items.tasks);
    GlobalItems::Destroy(items.excludes);
    GlobalItems::Destroy(items.attachmentStats);
    GlobalItems::Destroy(items.vehicleStats);
    GlobalItems::Destroy(items.finance);
    GlobalItems::Destroy(items.decals);
    GlobalItems::Destroy(items.sound);
    GlobalItems::Destroy(items.gui);
    GlobalItems::Destroy(items.languages);
    GlobalItems::Destroy(items.initMgr);
    GlobalItems::Destroy(items.fileIO);
    GlobalItems::Destroy(items.log);
    GlobalItems::Destroy(items.crashHandler);

    // A final sweep through each type's own accessor, covering types Build could not check;
    // AttachmentStatManager is read through GetSingleton instead.
    EXPECT_EQ(zuCrashHandler::GetInstance(), nullptr);
    EXPECT_EQ(zuFileIO::GetInstance(), nullptr);
    EXPECT_EQ(zuInitMgr::GetInstance(), nullptr);
    EXPECT_EQ(LanguageList::GetInstance(), nullptr);
    EXPECT_EQ(GUIManager::GetInstance(), nullptr);
    EXPECT_EQ(SoundWizard::GetInstance(), nullptr);
    EXPECT_EQ(zuDraggableDecalManager::GetInstance(), nullptr);
    EXPECT_EQ(FinanceManager::GetInstance(), nullptr);
    EXPECT_EQ(VehicleStatManager::GetInstance(), nullptr);
    EXPECT_EQ(AttachmentStatManager::GetSingleton(), nullptr);
    EXPECT_EQ(ExcludeManager::GetInstance(), nullptr);
    EXPECT_EQ(TaskManager::GetInstance(), nullptr);
    EXPECT_EQ(AutoTaskManager::GetInstance(), nullptr);
    EXPECT_EQ(ScenarioManager::GetInstance(), nullptr);
    EXPECT_EQ(zuApp::GetInstance(), nullptr);
    EXPECT_EQ(zuNameGenerator::GetInstance(), nullptr);
}

}  // namespace
