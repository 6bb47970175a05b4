// The hired worker: his definition and saved keys, his time accounts, the
// daily morale and its ceiling, the break urge, and skill with promotion.
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Random.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/SingletonSlot.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test an empty worker registry and the game's own back after.
class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() { std::swap(m_Saved, Game::GetInstance()->GetWorkers()); }
    ~WorkerTest() override { std::swap(m_Saved, Game::GetInstance()->GetWorkers()); }

    std::vector<Worker*> m_Saved;
};

// Counts the orders the break urge gives instead of carrying them out.
class UrgeCountingWorker : public Worker {
public:
    // Returning false starts no task, so the urge can fire again on later updates, and each firing
    // is counted.
    bool DoMenuTask(int taskID) override {
        orders.push_back(taskID);
        return false;
    }
    std::vector<int> orders;
};

// A task of that id whose one step never finishes.
GameTask* EndlessTask(GameTask::TASKID id) {
    // A goIdleTask of any id. The id set here decides how the worker's accounts and morale treat
    // it.
    auto* task = new goIdleTask();
    task->SetTaskID(id);
    task->SetInterruptible(true);
    task->AddSubTask(new SubTask(3));
    return task;
}

TEST(WorkerMorale, DailyMoraleAndCeilingTables) {
    // Infinite, NaN, negative and near-maximum times must all leave the result at the ceiling.
    const float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Daily {
        float ceiling, working, idle, expected;
    };
    const Daily days[] = {
        {0.5f, 100.0f, 25.0f, 0.375f},
        {0.5f, 20.0f, 40.0f, 0.30f},
        {0.5f, 0.0f, 0.0f, 0.5f},  // nothing done yet: the ceiling itself
        {0.8f, 0.0f, 10.0f, 0.8f},
        {1.0f, 10.0f, 10.0f, 0.2f},
        // A time that is no time counts for nothing: the morale stays a
        // number within the ceiling.
        {0.5f, kInf, kInf, 0.5f},
        {0.5f, 0.0f, -1.0f, 0.5f},
        {0.5f, 1e-30f, -3e38f, 0.5f},
        {0.5f, kNaN, 10.0f, 0.5f},
        {0.5f, 20.0f, kNaN, 0.5f},
        {0.5f, 3e38f, 3e38f, 0.5f},
    };
    for (const Daily& d : days)
        EXPECT_NEAR(Worker::DailyMorale(d.ceiling, d.working, d.idle), d.expected, 1e-5f)
            << "W " << d.working << " I " << d.idle;

    // Time limit 30, day 10: 20 days left.
    struct Ceiling {
        bool schedule;
        float estimated;
        bool areaNear;
        float expected;
    };
    // With 20 days left, results run from 0 at an estimate of -101 to 1.0 at 25 with a schedule.
    // Without a schedule, an estimate of 25 gives only 0.5.
    const Ceiling ceilings[] = {
        {true, 25.0f, false, 1.0f},  {true, 25.0f, true, 1.0f},   {true, 10.0f, true, 0.65f},
        {true, -60.0f, true, 0.40f}, {true, -101.0f, false, 0.0f}, {true, -50.0f, false, 0.5f},
        {false, 25.0f, false, 0.5f}, {false, 0.0f, true, 0.65f},
    };
    for (const Ceiling& c : ceilings)
        EXPECT_NEAR(Worker::MoraleCeiling(c.schedule, c.estimated, 20.0f, c.areaNear), c.expected, 1e-5f)
            << "e " << c.estimated << " schedule " << c.schedule << " area " << c.areaNear;
}

// A break lifts a low morale towards 1, faster the lower it is, and never
// past it; a working task leaves it alone.
TEST_F(WorkerTest, ABreakRestoresMoraleTowardsOne) {
    struct Step {
        float morale, seconds, expected;
    };
    // The rows fit morale + (1 - morale) × seconds, capped at 1. For example, 0.2 + 0.8 × 0.1 =
    // 0.28, and 0.5 + 0.5 × 3 = 2.0 is capped to 1.0. Zero seconds leaves morale unchanged.
    const Step steps[] = {{0.2f, 0.1f, 0.28f}, {0.9f, 0.1f, 0.91f}, {0.0f, 0.5f, 0.5f}, {0.5f, 3.0f, 1.0f},
                          {1.0f, 0.1f, 1.0f}, {0.4f, 0.0f, 0.4f}};
    for (const Step& s : steps)
        EXPECT_NEAR(Worker::BreakMorale(s.morale, s.seconds), s.expected, 1e-5f) << s.morale << " " << s.seconds;

    Worker resting;
    ASSERT_TRUE(resting.AssignTask(EndlessTask(GameTask::TASK_IDLE), false));
    resting.SetMorale(0.25f);
    float before = resting.GetMorale();
    // There are 100 frames of 0.05 s. The same step per frame leaves 0.75 × 0.95^100 ≈ 0.004 below
    // 1, above the 0.99 checked. Morale must rise on every frame.
    for (int frame = 0; frame < 100; ++frame) {
        resting.Update(0.05f);
        EXPECT_GT(resting.GetMorale(), before) << "frame " << frame;
        before = resting.GetMorale();
    }
    EXPECT_GT(resting.GetMorale(), 0.99f);
    EXPECT_LE(resting.GetMorale(), 1.0f);
    resting.ClearTasks();

    Worker working;
    // A repair task counts as work, so ten frames leave morale at exactly 0.25.
    ASSERT_TRUE(working.AssignTask(EndlessTask(GameTask::TASK_REPAIRSTRUCTURE), false));
    working.SetMorale(0.25f);
    for (int frame = 0; frame < 10; ++frame) working.Update(0.05f);
    EXPECT_FLOAT_EQ(working.GetMorale(), 0.25f);
    working.ClearTasks();
}

TEST_F(WorkerTest, TimeAccountsFollowTheCurrentTask) {
    // The table gives each task's accounts. With no task, boredom, idle time and today's idle time
    // grow, and time on the job is zeroed. Walking zeroes boredom, break and job time, and adds to
    // time since break. Idle and break tasks add to idle and break time and zero both since-break
    // accounts. Work adds to working, job and both since-break accounts. Placing only zeroes
    // boredom.
    struct Case {
        const char* name;
        int taskID;  // -1: no task
        float bored, idle, today, onBreak, working, onJob, sinceBreak, workedSinceBreak;
    };
    // Every account starts at 7 and one second passes.
    const Case cases[] = {
        {"no task", -1, 8, 8, 8, 7, 7, 0, 7, 7},
        {"walking", GameTask::TASK_GOTOPOSITION, 0, 7, 7, 0, 7, 0, 8, 7},
        {"placing", GameTask::TASK_PLACEITEM, 0, 7, 7, 7, 7, 7, 7, 7},
        {"idle", GameTask::TASK_IDLE, 0, 8, 8, 8, 7, 0, 0, 0},
        {"break", GameTask::TASK_BREAK, 0, 8, 8, 8, 7, 0, 0, 0},
        {"working", GameTask::TASK_REPAIRSTRUCTURE, 0, 7, 7, 0, 8, 8, 8, 8},
    };
    for (const Case& c : cases) {
        Worker worker;
        TiXmlElement state("Entity");
        for (const char* key : {"timeBored", "timeIdle", "timeOnBreak", "timeWorking", "timeOnJob",
                                "timeSinceLastBreak", "timeWorkedSinceLastBreak"})
            zuFileIO::WriteFloatElement(&state, key, 7.0f);
        worker.LoadState(&state);
        if (c.taskID >= 0) {
            ASSERT_TRUE(worker.AssignTask(EndlessTask(static_cast<GameTask::TASKID>(c.taskID)), false));
        }
        // Today's idle time is not among the loaded keys, so its change is measured and 7 added
        // before comparing with the table.
        const float todayBefore = worker.GetIdleTimeToday();
        // Without a world there is no day, so AccountTime returns false.
        EXPECT_FALSE(worker.AccountTime(1.0f)) << c.name;  // no world, no day
        EXPECT_FLOAT_EQ(worker.GetTimeBored(), c.bored) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeIdle(), c.idle) << c.name;
        EXPECT_FLOAT_EQ(worker.GetIdleTimeToday() - todayBefore + 7.0f, c.today) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeOnBreak(), c.onBreak) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeWorking(), c.working) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeOnJob(), c.onJob) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeSinceLastBreak(), c.sinceBreak) << c.name;
        EXPECT_FLOAT_EQ(worker.GetTimeWorkedSinceLastBreak(), c.workedSinceBreak) << c.name;
        worker.ClearTasks();
    }
}

TEST_F(WorkerTest, ANewDayResetsTheIdleHoursWhichTheFinanceManagerSums) {
    SingletonSlotGuard<FinanceManager> slot;
    FinanceManager finance;
    AppWorld world;
    Worker worker;
    worker.SetWorld(&world);
    // The worker costs 240 a day, so three idle hours cost 240 × 3 / 24 = 30.
    worker.SetCostPerDay(240.0f);
    EXPECT_FLOAT_EQ(worker.GetIdleHoursToday(), 0.0f);

    // The first update of a day resets the day's idle time and sets the ceiling.
    worker.SetMoraleMarker(0.0f);
    // The marker was set to 0 just before, so the 0.5 read back is the one the new day wrote.
    EXPECT_TRUE(worker.AccountTime(0.0f));
    EXPECT_FLOAT_EQ(worker.GetMoraleMarker(), 0.5f);  // no scenario, no idle area
    worker.Update(0.0f);  // the person records the day
    // SecondsToHours(1) is the game hours in one second, so 3 divided by it is the number of
    // seconds that make three game hours.
    const float idleSeconds = 3.0f / AppWorld::SecondsToHours(1.0f);  // three game hours
    // This call is not the first of a day, so it returns false.
    EXPECT_FALSE(worker.AccountTime(idleSeconds));
    EXPECT_NEAR(worker.GetIdleHoursToday(), 3.0f, 1e-3f);

    // Every game entity is on the game's list from its construction.
    EXPECT_EQ(finance.GetIdleHoursToday(), 3);
    EXPECT_NEAR(finance.GetIdleCostToday(), 240.0f * 3.0f / 24.0f, 1e-2f);

    worker.SetWorld(nullptr);
    EXPECT_FLOAT_EQ(worker.GetIdleHoursToday(), 0.0f);  // no world, nothing to tell
}

TEST_F(WorkerTest, TheBreakUrgeFiresAboutOnceInAHundredAndSparesTheSelectedWorker) {
    SeedRandom(38);
    UrgeCountingWorker worker;
    worker.SetTimeBored(90.0f);
    int updates = 0;
    // Over 10000 zero-length updates at boredom 90, the test expects 61 to 149 firings. Each
    // firing must ask for TASK_IDLE.
    for (; updates < 10000; ++updates) worker.Update(0.0f);
    const int fired = static_cast<int>(worker.orders.size());
    EXPECT_GT(fired, 60);
    EXPECT_LT(fired, 150);
    for (int id : worker.orders) EXPECT_EQ(id, GameTask::TASK_IDLE);

    // Below the threshold, or with a ceiling of 1.0, never.
    for (auto [bored, marker] : {std::pair{89.0f, 0.5f}, std::pair{1000.0f, 1.0f}}) {
        UrgeCountingWorker calm;
        calm.SetMoraleMarker(marker);
        calm.SetTimeBored(bored);
        for (int i = 0; i < 3000; ++i) {
            // Boredom is set again before each update, so every one of the 3000 updates sees the
            // same value.
            calm.SetTimeBored(bored);
            calm.Update(0.0f);
        }
        EXPECT_TRUE(calm.orders.empty()) << "bored " << bored << " ceiling " << marker;
    }

    // The HUD's selected worker is not sent, and does not learn in those updates.
    RecordingHud hud;
    PlantedHud planted(&hud);
    UrgeCountingWorker selected;
    // The HUD reports this worker as the selected one.
    hud.selectedWorker = &selected;
    selected.SetTimeBored(90.0f);
    selected.SetConstructionRate(0.5f);
    // Growth is 0.0001 per second (0.5 to 0.501 over 10 s below), so 3000 updates of 1 s would
    // grow 0.3 in full. The test wants at least 0.0005 less, so some updates were skipped, but
    // more than 0.27.
    for (int i = 0; i < 3000; ++i) selected.Update(1.0f);
    EXPECT_TRUE(selected.orders.empty());
    const float grown = selected.GetConstructionRate() - 0.5f;
    EXPECT_LT(grown, 0.0001f * 3000.0f - 0.0005f);  // some updates did not grow
    EXPECT_GT(grown, 0.0001f * 3000.0f * 0.9f);
}

TEST_F(WorkerTest, AForemanNearRefusesMostBreaksAndQuartersTheBoredom) {
    SeedRandom(7);
    RecordingHud hud;
    PlantedHud planted(&hud);
    Worker_Foreman foreman;
    // The foreman is registered so IsForemanNearby can find him.
    Game::GetInstance()->RegisterWorker(&foreman);
    EXPECT_EQ(foreman.IsForemanNearby(20.0f), &foreman);  // a foreman finds himself

    Worker worker;
    EXPECT_EQ(worker.IsForemanNearby(20.0f), &foreman);
    EXPECT_EQ(worker.IsForemanNearby(0.0f), nullptr);  // closer than, not as close as
    int refused = 0;
    // The loop gives 1000 idle orders at boredom 64. A refusal quarters it to 16; an accepted
    // order leaves it at 64. Refusals must number 931 to 974, about 95 in a hundred.
    for (int i = 0; i < 1000; ++i) {
        worker.SetTimeBored(64.0f);
        if (worker.DoMenuTask(GameTask::TASK_IDLE)) {
            EXPECT_FLOAT_EQ(worker.GetTimeBored(), 64.0f);
            ASSERT_NE(worker.GetCurrentTask(), nullptr);
            EXPECT_EQ(worker.GetCurrentTask()->GetTaskID(), GameTask::TASK_IDLE);
            // With a task running he refuses another idle order.
            EXPECT_FALSE(worker.DoMenuTask(GameTask::TASK_IDLE));
            // Clearing the idle task lets the next order start with no task running.
            worker.ClearTasks();
        } else {
            ++refused;
            EXPECT_FLOAT_EQ(worker.GetTimeBored(), 16.0f);
        }
    }
    EXPECT_GT(refused, 930);
    EXPECT_LT(refused, 975);
    ASSERT_FALSE(hud.hints.empty());
    EXPECT_EQ(hud.hints.back(), "workers/Idle Workers and Foreman");

    // A break order is never refused for the foreman; other orders.
    EXPECT_TRUE(worker.DoMenuTask(GameTask::TASK_BREAK));
    worker.ClearTasks();
    // The demolish order is accepted and sets the HUD to mode 2, once.
    EXPECT_TRUE(worker.DoMenuTask(GameTask::TASK_DEMOLISHSTRUCTURE));
    EXPECT_EQ(hud.modes, std::vector<int>{2});
    EXPECT_FALSE(worker.DoMenuTask(GameTask::TASK_DEFOREST));
    EXPECT_FALSE(worker.DoMenuTask(GameTask::TASK_REPAIRSTRUCTURE));
    // CanDoTask accepts deforest and landscape, even though the deforest menu order was not taken
    // above, and rejects idle.
    EXPECT_TRUE(worker.CanDoTask(GameTask::TASK_DEFOREST));
    EXPECT_TRUE(worker.CanDoTask(GameTask::TASK_LANDSCAPE));
    EXPECT_FALSE(worker.CanDoTask(GameTask::TASK_IDLE));
    Game::GetInstance()->UnregisterWorker(&foreman);
}

TEST_F(WorkerTest, PromotionAtTheThresholdsAndNoGrowthAfterABreak) {
    SingletonSlotGuard<FinanceManager> slot;
    FinanceManager finance;
    RecordingHud hud;
    PlantedHud planted(&hud);
    Worker worker;
    // Entity ID 41 ties the worker to the payroll expense added below, which each promotion
    // rewrites.
    worker.SetEntityID(41);
    worker.AddKind(Worker::KIND_CONSTRUCTION);
    ASSERT_TRUE(finance.AddExpense(EXPENSE_PAYROLL, 100.0f, 41));
    hud.panelWorker = &worker;
    // Morale starts at 0.3 so the jump to 1.0 after promotion shows.
    worker.SetMorale(0.3f);

    worker.SetConstructionRate(0.99f);
    // A rate of 0.99 is just under the first threshold of 1.0, so the name stays Worker.
    worker.UpdateSkill(0.0f);
    EXPECT_EQ(worker.GetName(), "Worker");

    worker.SetConstructionRate(1.0f);
    worker.UpdateSkill(0.0f);
    EXPECT_EQ(worker.GetName(), "Journeyman");
    EXPECT_FALSE(worker.HasKind(Worker::KIND_CONSTRUCTION));
    EXPECT_TRUE(worker.HasKind(Worker::KIND_JOURNEYMAN));
    EXPECT_FLOAT_EQ(worker.GetCostPerDay(), 175.0f);
    EXPECT_FLOAT_EQ(finance.GetExpense(0)->amount, 175.0f);
    EXPECT_FLOAT_EQ(worker.GetMorale(), 1.0f);
    // The panel is shown again on each promotion, since the HUD's panel worker is this one.
    EXPECT_EQ(hud.workerPanelShows, 1);

    // A rate of 1.333 reaches the second threshold, and pay goes from 175 to 225.
    worker.SetConstructionRate(1.333f);
    worker.UpdateSkill(0.0f);
    EXPECT_EQ(worker.GetName(), "Master Tradesman");
    EXPECT_TRUE(worker.HasKind(Worker::KIND_MASTER));
    EXPECT_FALSE(worker.HasKind(Worker::KIND_JOURNEYMAN));
    EXPECT_FLOAT_EQ(worker.GetCostPerDay(), 225.0f);
    EXPECT_FLOAT_EQ(finance.GetExpense(0)->amount, 225.0f);
    EXPECT_EQ(hud.workerPanelShows, 2);

    // Past both thresholds at once: promoted twice in one update.
    Worker quick;
    quick.AddKind(Worker::KIND_CONSTRUCTION);
    quick.SetConstructionRate(2.0f);
    // A rate of 2.0 is past both 1.0 and 1.333, so one update promotes twice.
    quick.UpdateSkill(0.0f);
    EXPECT_EQ(quick.GetName(), "Master Tradesman");

    // Growth, but none while the last break's time stands.
    Worker learner;
    learner.SetConstructionRate(0.5f);
    // Ten seconds of growth add 0.001.
    learner.UpdateSkill(10.0f);
    EXPECT_FLOAT_EQ(learner.GetConstructionRate(), 0.501f);
    // While time on break is nonzero, UpdateSkill adds nothing.
    learner.SetTimeOnBreak(2.0f);
    learner.UpdateSkill(10.0f);
    EXPECT_FLOAT_EQ(learner.GetConstructionRate(), 0.501f);
    EXPECT_FALSE(learner.HasKind(Worker::KIND_JOURNEYMAN));  // never a construction worker
}

// A hire definition with a value no worker can have: the log names it and
// the worker keeps the value he had, whatever the value's kind.
TEST_F(WorkerTest, HireValuesOutOfRangeAreNamedAndTheWorkerKeepsHisOwn) {
    // A default-built worker whose values every rejected load must leave unchanged.
    const Worker fresh;
    const struct Row {
        const char* element;
        const char* text;
        float (*read)(const Worker&);
    } rows[] = {
        {"costPerDay", "-40", [](const Worker& w) { return w.GetCostPerDay(); }},
        {"costPerDay", "1e12", [](const Worker& w) { return w.GetCostPerDay(); }},
        {"skillLevel", "7", [](const Worker& w) { return float(w.GetSkillLevel()); }},
        {"skillLevel", "-2147483648", [](const Worker& w) { return float(w.GetSkillLevel()); }},
        {"timeToSpawn", "-5", [](const Worker& w) { return w.GetTimeToSpawn(); }},
        {"idleThreshold", "-1", [](const Worker& w) { return w.GetIdleThreshold(); }},
        {"constructionRate", "1e30", [](const Worker& w) { return w.GetConstructionRate(); }},
        {"origConstructionRate", "-0.5", [](const Worker& w) { return w.GetOrigConstructionRate(); }},
    };
    // Each definition stays in memory to the end, so that each is a file of
    // its own to the log.
    std::vector<std::unique_ptr<TiXmlDocument>> definitions;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.element) + " " + row.text);
        definitions.push_back(std::make_unique<TiXmlDocument>());
        TiXmlDocument& definition = *definitions.back();
        definition.Parse(("<Entity><" + std::string(row.element) + ">" + row.text + "</" + row.element +
                          "></Entity>")
                             .c_str());
        // LogCapture collects the log for this row only.
        LogCapture log;
        Worker worker;
        worker.Load(definition.RootElement());
        EXPECT_FLOAT_EQ(row.read(worker), row.read(fresh));
        // The log line must name both the element and its exact text.
        EXPECT_NE(log.Text().find("out of range, <" + std::string(row.element) + "> \"" + row.text + "\""),
                  std::string::npos)
            << log.Text();
    }
    // The edges of each range are a worker's own.
    TiXmlDocument edges;
    // Zero is the edge of each of these ranges and loads without a log line.
    edges.Parse("<Entity><skillLevel>0</skillLevel><costPerDay>0</costPerDay><timeToSpawn>0</timeToSpawn></Entity>");
    LogCapture log;
    Worker worker;
    worker.Load(edges.RootElement());
    EXPECT_EQ(worker.GetSkillLevel(), 0);
    EXPECT_FLOAT_EQ(worker.GetCostPerDay(), 0.0f);
    EXPECT_EQ(log.Text().find("Damaged value"), std::string::npos) << log.Text();
}

// Saved accounts of time below 0 or beyond any play, and a morale ceiling
// outside [0, 1], are named in the log and the worker keeps his own, so the
// day's morale stays a number.
TEST_F(WorkerTest, SavedTimesOutOfRangeAreNamedAndTheWorkerKeepsHisOwn) {
    const Worker fresh;
    const struct Row {
        const char* element;
        const char* text;
        float (*read)(const Worker&);
    } rows[] = {
        {"timeWorking", "-1", [](const Worker& w) { return w.GetTimeWorking(); }},
        {"timeWorking", "3e38", [](const Worker& w) { return w.GetTimeWorking(); }},
        {"timeIdle", "-1", [](const Worker& w) { return w.GetTimeIdle(); }},
        {"timeIdle", "-3.4e38", [](const Worker& w) { return w.GetTimeIdle(); }},
        {"timeBored", "-0.5", [](const Worker& w) { return w.GetTimeBored(); }},
        {"timeOnBreak", "-2", [](const Worker& w) { return w.GetTimeOnBreak(); }},
        {"timeOnJob", "-3", [](const Worker& w) { return w.GetTimeOnJob(); }},
        {"timeSupervised", "-4", [](const Worker& w) { return w.GetTimeSupervised(); }},
        {"timeSinceLastBreak", "-5", [](const Worker& w) { return w.GetTimeSinceLastBreak(); }},
        {"timeWorkedSinceLastBreak", "2e9", [](const Worker& w) { return w.GetTimeWorkedSinceLastBreak(); }},
        {"moraleMarker", "1.5", [](const Worker& w) { return w.GetMoraleMarker(); }},
        {"moraleMarker", "-0.25", [](const Worker& w) { return w.GetMoraleMarker(); }},
    };
    // Each state is read as a saved file is, a file of its own to the log.
    auto load = [](Worker& worker, std::string keys) {
        keys = "<Entity>" + keys + "</Entity>";
        // fmemopen serves the string as a FILE, so the state goes through LoadXmlDocument under
        // the name worker.xml, as a saved file does.
        FILE* file = fmemopen(keys.data(), keys.size(), "rb");
        ASSERT_NE(file, nullptr);
        TiXmlDocument state;
        ASSERT_TRUE(zuFileIO::LoadXmlDocument(file, "worker.xml", state));
        std::fclose(file);
        worker.LoadState(state.RootElement());
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.element) + " " + row.text);
        LogCapture log;
        Worker worker;
        load(worker, "<" + std::string(row.element) + ">" + row.text + "</" + row.element + ">");
        EXPECT_FLOAT_EQ(row.read(worker), row.read(fresh));
        EXPECT_NE(log.Text().find("out of range, <" + std::string(row.element) + "> \"" + row.text + "\""),
                  std::string::npos)
            << log.Text();
        // Whatever was rejected, the day's morale computed from the kept times must be finite.
        EXPECT_TRUE(std::isfinite(Worker::DailyMorale(0.5f, worker.GetTimeWorking(), worker.GetTimeIdle())));
    }
    // A long career is a worker's own.
    LogCapture log;
    Worker veteran;
    // Five hundred million seconds of work, no idle time and a marker of 1 are all in range.
    load(veteran, "<timeWorking>5e8</timeWorking><timeIdle>0</timeIdle><moraleMarker>1</moraleMarker>");
    EXPECT_FLOAT_EQ(veteran.GetTimeWorking(), 5e8f);
    EXPECT_FLOAT_EQ(veteran.GetMoraleMarker(), 1.0f);
    EXPECT_EQ(log.Text().find("Damaged value"), std::string::npos) << log.Text();
}

TEST_F(WorkerTest, DefinitionAndStateKeysRoundTripAndAnIdleEventWritesNoHistory) {
    Worker worker;
    TiXmlElement definition("Entity");
    zuFileIO::WriteFloatElement(&definition, "timeToSpawn", 12.0f);
    zuFileIO::WriteFloatElement(&definition, "costPerDay", 130.0f);
    zuFileIO::WriteIntElement(&definition, "skillLevel", 3);
    zuFileIO::WriteFloatElement(&definition, "idleThreshold", 2.0f);
    zuFileIO::WriteFloatElement(&definition, "constructionRate", 0.7f);
    worker.Load(&definition);
    EXPECT_FLOAT_EQ(worker.GetTimeToSpawn(), 12.0f);
    EXPECT_FLOAT_EQ(worker.GetCostPerDay(), 130.0f);
    EXPECT_EQ(worker.GetSkillLevel(), 3);
    // Skill 3 gives a waste factor of 1.0, the rate 1 seen for skill 3 in the waste test.
    EXPECT_FLOAT_EQ(worker.GetWasteFactor(), 1.0f);
    EXPECT_FLOAT_EQ(worker.GetIdleThreshold(), 2.0f);
    EXPECT_FLOAT_EQ(worker.GetOrigConstructionRate(), 0.7f);  // missing: the rate itself

    TiXmlElement saved("Entity");
    worker.Save(&saved);
    std::vector<std::string> tail;
    for (TiXmlElement* child = saved.FirstChildElement(); child; child = child->NextSiblingElement())
        tail.push_back(child->Value());
    ASSERT_GE(tail.size(), 7u);
    // Only the last seven children are compared. Whatever Save writes before them is left out of
    // the check.
    tail.erase(tail.begin(), tail.end() - 7);
    EXPECT_EQ(tail, (std::vector<std::string>{"timeToSpawn", "costPerDay", "skillLevel", "idleThreshold",
                                              "constructionRate", "yOffset", "origConstructionRate"}));
    Worker copy;
    // Loading the saved element again gives the same cost and rate.
    copy.Load(&saved);
    EXPECT_FLOAT_EQ(copy.GetCostPerDay(), 130.0f);
    EXPECT_FLOAT_EQ(copy.GetConstructionRate(), 0.7f);

    worker.SetTimeBored(1.5f);
    worker.SetTimeWorking(22.0f);
    worker.SetTimeIdle(4.0f);
    worker.SetTimeOnBreak(3.0f);
    worker.SetMoraleMarker(0.65f);
    TiXmlElement state("Entity");
    worker.SaveState(&state);
    EXPECT_EQ(zuFileIO::FindChildElement(&state, "target"), nullptr);  // none set
    Worker back;
    back.LoadState(&state);
    EXPECT_FLOAT_EQ(back.GetTimeBored(), 1.5f);
    EXPECT_FLOAT_EQ(back.GetTimeWorking(), 22.0f);
    EXPECT_FLOAT_EQ(back.GetTimeIdle(), 4.0f);
    EXPECT_FLOAT_EQ(back.GetTimeOnBreak(), 3.0f);
    EXPECT_FLOAT_EQ(back.GetMoraleMarker(), 0.65f);

    // An "Idle Worker" random event leads to exactly one TASK_IDLE order and writes no history.
    // The counting worker keeps that order from running.
    UrgeCountingWorker asked;
    RandomEvent idle;
    idle.SetName("Idle Worker");
    asked.OnRandomEvent(&idle);
    EXPECT_EQ(asked.orders, std::vector<int>{GameTask::TASK_IDLE});
    EXPECT_TRUE(asked.GetHistory().empty());
}

}  // namespace
