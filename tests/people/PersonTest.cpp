// The person without ground under it: its saved state and description keys,
// birthday and voice rules, taking orders as tasks, the update's time bases
// and the walk clip its task calls for.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/TaskManager.h"
#include "framework/FileIO.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "models/AnimTrigger.h"
#include "people/Person.h"
#include "people/SubTask.h"
#include "people/Worker_Foreman.h"
#include "vehicles/EntityVehicle.h"
#include "world/EntityFactory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A null element gives an empty list; only element children count, in document order.
std::vector<std::string> ChildNames(TiXmlElement* element) {
    std::vector<std::string> names;
    for (TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        names.push_back(child->Value());
    return names;
}

// Visits each step by moving the current index and then restores the index it found, so the task
// is left as it was.
std::vector<int> StepKinds(GameTask* task) {
    std::vector<int> kinds;
    const unsigned keep = task->GetCurrentSubTaskIndex();
    for (unsigned i = 0; i < task->GetSubTaskCount(); ++i) {
        task->SetSubTask(i);
        kinds.push_back(task->GetCurrentSubTask()->GetKind());
    }
    task->SetSubTask(keep);
    return kinds;
}

// Searches the task manager's single shared list.
bool Registered(GameTask* task) {
    const std::vector<GameTask*>& tasks = TaskManager::GetInstance()->GetTasks();
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

// True if any history line contains the text.
bool HistoryHas(Person& person, const std::string& text) {
    for (const std::string& line : person.GetHistory())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Puts the world's clock on a day of the year (1 to 336) of a year.
void SetDay(AppWorld& world, int year, int day) {
    const float secondsPerYear = 1.0f / Game::GetYearsPerSecond();
    // Puts the clock in the middle of the day: day 1 gives (0 + 0.5) / (daysPerYear - 1) of a
    // year, added to the whole years.
    const float fraction = (static_cast<float>(day - 1) + 0.5f) / static_cast<float>(AppWorld::GetDaysPerYear() - 1);
    world.SetSecondsPlayed((static_cast<float>(year) + fraction) * secondsPerYear);
}

TEST(PersonState, RegisteredAndWritesItsThirtyKeysInOrderThenTheTaskOnlyWhenSet) {
    EntityFactory::EntityPtr made = EntityFactory::Create("Person");
    ASSERT_NE(dynamic_cast<Person*>(made.get()), nullptr);
    // The factory knows the type by name and returns a person carrying the person kind.
    EXPECT_TRUE(made->HasKind(Person::KIND_PERSON));

    Person person;
    TiXmlElement root("Entity");
    person.SaveState(&root);
    TiXmlElement* own = zuFileIO::FindChildElement(&root, "Person");
    ASSERT_NE(own, nullptr);
    const std::vector<std::string> expected = {
        "miscexpense", "snapshotPreview", "preview", "firstName", "lastName", "age", "soundset", "sex",
        "birthday", "birthdaycelebrated", "lastyear", "lastmonth", "lastday", "timesincelastskillincrease",
        "timealive", "timeworkedthisday", "learndaystoskilllevel", "learndays", "autoTaskMode", "prependpath",
        "lastavoidedvehicle", "elapsed", "lastsubtask", "traveltosubpointfirst", "exitpoint", "finalpoint",
        "escapingarea", "stopanim", "walkanim", "morale"};
    // A fresh person already writes all thirty keys in this order; task keys are not among them
    // while no task is current.
    EXPECT_EQ(ChildNames(own), expected);

    ASSERT_TRUE(person.GoToPosition(12.0f, 34.0f, false));
    TiXmlElement again("Entity");
    person.SaveState(&again);
    std::vector<std::string> withTask = expected;
    withTask.push_back("currenttaskid");
    withTask.push_back("CurrentGameTask");
    // With a current task, the task id and the task element follow the thirty keys.
    EXPECT_EQ(ChildNames(zuFileIO::FindChildElement(&again, "Person")), withTask);
}

TEST(PersonState, ReloadKeepsTheFieldsAndRebuildsTheCurrentTaskButDropsThePendingOne) {
    Person person;
    person.SetMorale(0.4f);
    person.SetAge(41);
    person.SetFirstName("Dora");
    person.SetLastName("Bell");
    person.SetExitPoint(D3DXVECTOR2(3.0f, 4.0f));
    person.SetFinalPoint(D3DXVECTOR2(5.0f, 6.0f));
    person.SetTravelToSubPointFirst(true);
    // Overwritten by the update below, so the reload shows the go-to step, not 10.
    person.SetLastSubTask(10);
    ASSERT_TRUE(person.GoToPosition(12.0f, 34.0f, false));
    person.Update(0.25f);  // the step runs; the order is done and gone
    ASSERT_EQ(person.GetCurrentTask(), nullptr);
    ASSERT_TRUE(person.GoToPosition(56.0f, 78.0f, false));
    TiXmlElement root("Entity");
    person.SaveState(&root);

    Person loaded;
    auto* stale = new goIdleTask();
    stale->SetInterruptible(true);
    ASSERT_TRUE(loaded.AssignTask(stale, false));
    // The loaded person already holds a task; the count taken here must not grow after LoadState.
    const size_t registered = TaskManager::GetInstance()->GetTasks().size();
    loaded.LoadState(&root);
    EXPECT_FLOAT_EQ(loaded.GetMorale(), 0.4f);
    EXPECT_EQ(loaded.GetAge(), 41u);
    EXPECT_EQ(loaded.GetFullName(), "Dora Bell");
    // The 0.25 s update counts toward both the lifetime and the time worked today.
    EXPECT_FLOAT_EQ(loaded.GetTimeAlive(), 0.25f);
    EXPECT_FLOAT_EQ(loaded.GetTimeWorkedThisDay(), 0.25f);
    EXPECT_EQ(loaded.GetExitPoint(), D3DXVECTOR2(3.0f, 4.0f));
    EXPECT_EQ(loaded.GetFinalPoint(), D3DXVECTOR2(5.0f, 6.0f));
    EXPECT_TRUE(loaded.GetTravelToSubPointFirst());
    EXPECT_EQ(loaded.GetLastSubTask(), SUBTASK_GOTOPOSITION);
    auto* task = dynamic_cast<GoToPositionTask*>(loaded.GetCurrentTask());
    ASSERT_NE(task, nullptr);
    EXPECT_FLOAT_EQ(task->posX, 56.0f);
    EXPECT_FLOAT_EQ(task->posY, 78.0f);
    EXPECT_EQ(task->GetName(), "Moving to another location!");
    EXPECT_EQ(loaded.GetPendingTask(), nullptr);
    // The task it had was replaced, not left registered beside the new one.
    EXPECT_EQ(TaskManager::GetInstance()->GetTasks().size(), registered);
    EXPECT_TRUE(Registered(task));
}

struct DefinitionCase {
    const char* name;
    const char* xml;
    const char* walk;
    const char* preview;
    const char* idle;
};

TEST(PersonDefinition, LaterKeysWinAndTheIdleClipComesFromTheList) {
    // Traced: walkanim beats walkAnim and preview beats gamePreviewIcon, whichever comes first in
    // the XML. The defaults are "walk", "" and "idle"; stopanim does not set the idle clip, and an
    // idleAnims list of one sets it.
    const DefinitionCase cases[] = {
        {"both walk keys", "<E><walkanim>stride</walkanim><walkAnim>amble</walkAnim></E>", "stride", "", "idle"},
        {"old walk key", "<E><walkAnim>amble</walkAnim></E>", "amble", "", "idle"},
        {"both previews", "<E><preview>b.bmp</preview><gamePreviewIcon>a.bmp</gamePreviewIcon></E>", "walk",
         "b.bmp", "idle"},
        {"icon only", "<E><gamePreviewIcon>a.bmp</gamePreviewIcon></E>", "walk", "a.bmp", "idle"},
        {"one idle clip", "<E><stopanim>x</stopanim><idleAnims><anim>idle3</anim></idleAnims></E>", "walk", "",
         "idle3"},
    };
    for (const DefinitionCase& c : cases) {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        Person person;
        person.Load(doc.RootElement());
        EXPECT_EQ(person.GetWalkAnimField(), c.walk) << c.name;
        EXPECT_EQ(person.GetPreview(), c.preview) << c.name;
        EXPECT_EQ(person.GetIdleAnim(), c.idle) << c.name;
    }
    Person rider;
    EntityVehicle machine;
    rider.SetVehicle(&machine);
    // In a vehicle, the idle clip chosen is "sit", whatever the definition says.
    EXPECT_EQ(rider.ChooseIdleAnimation(), "sit");
    rider.SetVehicle(nullptr);
}

TEST(PersonBirthday, AgesOnceOnItsDayNeverPast254AndAgainNextYear) {
    AppWorld world;
    struct Case {
        const char* name;
        unsigned age, birthday;
        int day;
        unsigned expected;
    };
    // 253 ages to 254 and 254 stays. Birthdays 0 and 337 lie outside days 1 to 336, so they never
    // match.
    const Case cases[] = {
        {"253 on the day", 253, 10, 10, 254}, {"254 stays", 254, 10, 10, 254}, {"another day", 30, 10, 11, 30},
        {"birthday 0", 30, 0, 1, 30},         {"birthday 337", 30, 337, 336, 30},
    };
    for (const Case& c : cases) {
        Person person;
        person.SetWorld(&world);
        person.SetAge(c.age);
        person.SetBirthday(c.birthday);
        SetDay(world, 0, c.day);
        // Two updates on the same day show the age goes up only once.
        person.Update(0.01f);
        person.Update(0.01f);
        EXPECT_EQ(person.GetAge(), c.expected) << c.name;
        person.SetWorld(nullptr);
    }

    Person person;
    person.SetWorld(&world);
    person.SetBirthday(10);
    SetDay(world, 0, 10);
    person.Update(0.01f);
    // A default person is 30, since one birthday makes it 31.
    EXPECT_EQ(person.GetAge(), 31u);
    EXPECT_TRUE(person.IsBirthdayCelebrated());
    SetDay(world, 0, 200);
    person.Update(0.01f);
    EXPECT_TRUE(person.IsBirthdayCelebrated());
    SetDay(world, 1, 2);
    person.Update(0.01f);
    // A new year clears the celebrated flag, even before the birthday is reached again.
    EXPECT_FALSE(person.IsBirthdayCelebrated());
    SetDay(world, 1, 10);
    person.Update(0.01f);
    person.Update(0.01f);
    EXPECT_EQ(person.GetAge(), 32u);
    person.SetWorld(nullptr);
}

TEST(PersonVoice, MoodPicksTheGroupAndOneVoiceASecondForEveryone) {
    Person worker;
    Worker_Foreman foreman;
    struct Case {
        const char* name;
        Person* speaker;
        float morale;
        const char* said;
    };
    // A worker below 0.75 morale says the disgruntled variant; the foreman keeps the plain group
    // even at 0.5.
    const Case cases[] = {{"unhappy worker", &worker, 0.74f, "disgruntledbusy"},
                          {"happy worker", &worker, 0.75f, "busy"},
                          {"unhappy foreman", &foreman, 0.5f, "busy"}};
    for (const Case& c : cases) {
        // The last voice time is shared by every person, so it is pushed far back before each case
        // to let the speaker talk.
        Person::SetLastVoiceTime(-1000.0f);
        c.speaker->SetMorale(c.morale);
        c.speaker->doSay("busy", 1.0f);
        EXPECT_EQ(c.speaker->GetLastSaid(), c.said) << c.name;
    }

    Person::SetLastVoiceTime(-1000.0f);
    Person first, second;
    first.doSay("movement", 2.0f);
    const float played = Person::GetLastVoiceTime();
    EXPECT_GT(played, -1000.0f);
    second.doSay("movement", 2.0f);
    // Right after the first voice, a second person says nothing and the shared time stays
    // unchanged.
    EXPECT_EQ(second.GetLastSaid(), "");
    EXPECT_EQ(Person::GetLastVoiceTime(), played);
}

TEST(PersonOrders, CurrentPendingAndTheBusyRefusal) {
    AppWorld world;
    Person person;
    person.SetWorld(&world);

    auto* fixed = new goIdleTask();  // not interruptible
    ASSERT_TRUE(person.AssignTask(fixed, false));
    EXPECT_EQ(person.GetCurrentTask(), fixed);
    EXPECT_TRUE(Registered(fixed));
    Person::SetLastVoiceTime(-1000.0f);
    auto* refused = new GoToPositionTask();
    // The fixed task cannot be interrupted, so the new order is refused; asking to speak gives
    // "busy".
    EXPECT_FALSE(person.AssignTask(refused, true));
    EXPECT_EQ(person.GetLastSaid(), "busy");
    EXPECT_EQ(person.GetCurrentTask(), fixed);
    delete refused;  // the caller keeps a refused task
    EXPECT_TRUE(person.GoToPosition(5.0f, 5.0f, false));  // built, refused and deleted by the routine
    EXPECT_EQ(person.GetCurrentTask(), fixed);
    person.ClearTasks();
    EXPECT_EQ(person.GetCurrentTask(), nullptr);
    // ClearTasks both drops the task and unregisters it.
    EXPECT_FALSE(Registered(fixed));

    // An order to a person on a break sends it back to work.
    ASSERT_TRUE(person.TakeBreak(false, GameTask::TASK_BREAK));
    ASSERT_EQ(person.GetCurrentTask()->GetTaskID(), GameTask::TASK_BREAK);
    // An order given during a break replaces the break at once, logs "Back to work!" and leaves
    // nothing pending.
    ASSERT_TRUE(person.GoToPosition(7.0f, 8.0f, false));
    EXPECT_TRUE(HistoryHas(person, "Back to work!"));
    ASSERT_NE(person.GetCurrentTask(), nullptr);
    EXPECT_EQ(person.GetCurrentTask()->GetTaskID(), GameTask::TASK_GOTOPOSITION);
    EXPECT_EQ(person.GetPendingTask(), nullptr);
    person.ClearTasks();
    person.SetWorld(nullptr);
}

TEST(PersonOrders, DoTaskBuildsByKindAndStructureOrders) {
    {
        Person person;
        person.DoTask(GameTask::TASK_REPAIRSTRUCTURE);
        auto* task = dynamic_cast<RepairStructureTask*>(person.GetCurrentTask());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetName(), "Constructing a building");
        // With no structure given, the task gets four steps and no involved entities.
        EXPECT_EQ(StepKinds(task), (std::vector<int>{1, 2, 11, 4}));
        EXPECT_EQ(task->GetStructure(), nullptr);
        EXPECT_TRUE(task->GetInvolvedEntities().empty());
    }
    for (int id : {3, 99}) {
        Person person;
        person.DoTask(id);
        // Ids 3 and 99 build no task at all.
        EXPECT_EQ(person.GetCurrentTask(), nullptr) << id;
    }
    // A saved walk to a machine or out of one is rebuilt without it; its own
    // state brings the machine back.
    for (int id : {int(GameTask::TASK_ENTERVEHICLE), int(GameTask::TASK_EXITVEHICLE)}) {
        Person person;
        person.DoTask(id);
        auto* task = dynamic_cast<VehicleTask*>(person.GetCurrentTask());
        ASSERT_NE(task, nullptr) << id;
        EXPECT_EQ(task->GetTaskID(), id);
        EXPECT_EQ(task->GetVehicle(), nullptr);
    }

    EntityStructure a, b;
    a.SetName("Shed");
    Person person;
    EXPECT_TRUE(person.RepairStructure(&a, true));
    GameTask* first = person.GetCurrentTask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Constructing Shed");
    // The same structure again is refused and the current task stays; a different one replaces it
    // without leaving a pending task.
    EXPECT_FALSE(person.RepairStructure(&a, true));
    EXPECT_EQ(person.GetCurrentTask(), first);
    EXPECT_TRUE(person.RepairStructure(&b, true));
    auto* second = dynamic_cast<RepairStructureTask*>(person.GetCurrentTask());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetStructure(), &b);
    EXPECT_EQ(person.GetPendingTask(), nullptr);
    person.ClearTasks();
}

TEST(PersonOrders, ADemolitionCarriesTaskOneAndEndsWithJobDone) {
    AppWorld world;
    EntityStructure shed;
    Person person;
    person.SetWorld(&world);
    ASSERT_TRUE(person.DemolishStructure(&shed, true));
    GameTask* task = person.GetCurrentTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTaskID(), GameTask::TASK_REPAIRSTRUCTURE);
    // A demolition carries the repair id and differs from a repair only in its third step (12 in
    // place of 11).
    EXPECT_EQ(StepKinds(task), (std::vector<int>{1, 2, 12, 4}));
    person.EndCurrentTask();
    EXPECT_EQ(person.GetCurrentTask(), nullptr);
    EXPECT_TRUE(HistoryHas(person, "Job Done!"));
    // Ending the task logs "Job Done!" and unregisters it.
    EXPECT_FALSE(Registered(task));
    person.SetWorld(nullptr);
}

TEST(PersonOrders, NoTaskOfADepartingPersonStaysRegistered) {
    AppWorld world;
    GameTask* task = nullptr;
    {
        Person person;
        person.SetWorld(&world);
        auto* fixed = new goIdleTask();
        ASSERT_TRUE(person.AssignTask(fixed, false));
        task = fixed;
        EXPECT_TRUE(Registered(task));
    }
    // Destroying a person inside a world unregisters its current task.
    EXPECT_FALSE(Registered(task));
    {
        Person person;  // outside any world: the destructor ends nothing, but still unregisters
        person.DoTask(GameTask::TASK_REPAIRSTRUCTURE);
        task = person.GetCurrentTask();
        EXPECT_TRUE(Registered(task));
    }
    EXPECT_FALSE(Registered(task));
}

TEST(PersonOrders, EachMarkerTypeAsksTheMachineForItsTasks) {
    struct Case {
        int type;
        bool rightMachineExists;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {1, true, {GameTask::TASK_CLEAR}},
        {2, true, {12}},
        {3, true, {GameTask::TASK_EXCAVATE, GameTask::TASK_LANDSCAPE}},
        {4, true, {GameTask::TASK_DEFOREST}},
        {5, true, {GameTask::TASK_GRADE}},
        {6, true, {GameTask::TASK_PAVE}},  // graded ground, paved next
        {7, true, {GameTask::TASK_PAVE}},
        {8, true, {}},
        {9, true, {GameTask::TASK_DEMOLISH}},
        {10, true, {GameTask::TASK_LAYPIPE, GameTask::TASK_FILL}},
        {11, true, {GameTask::TASK_FILL}},
        {0, false, {}},
        {12, false, {}},
    };
    for (const Case& c : cases) {
        // Prefilled with 99, so each case shows that the list is replaced, not appended to.
        std::vector<int> kinds = {99};
        // Types 0 and 12 return false with an empty list; type 8 returns true, yet adds no task.
        EXPECT_EQ(Person::MachineTasksForTerrain(c.type, kinds), c.rightMachineExists) << "type " << c.type;
        EXPECT_EQ(kinds, c.kinds) << "type " << c.type;
    }
}

TEST(PersonUpdate, GameSpeedScalesTheStepsButNotTheLifetimeAndEscapingRunsNoStep) {
    Game* game = Game::GetInstance();
    const int speed = game->GetGameSpeed();
    // The game is shared by all tests, so its speed is saved here and restored at the end.
    game->SetGameSpeed(3);
    Person person;
    auto* task = new goIdleTask();
    task->SetInterruptible(true);
    task->AddSubTask(new SubTask(3));  // a step that never finishes
    ASSERT_TRUE(person.AssignTask(task, false));
    person.Update(0.1f);
    EXPECT_FLOAT_EQ(person.GetTimeAlive(), 0.1f);
    // At speed 3, the 0.1 s update adds 0.3 s of work, while the lifetime grows by the unscaled
    // 0.1 s.
    EXPECT_FLOAT_EQ(person.GetTimeWorkedThisDay(), 0.3f);
    EXPECT_EQ(person.GetLastSubTask(), 3);

    person.SetEscapingArea(true);
    person.SetLastSubTask(0);
    // While escaping, no step runs: the last step stays 0 and no work time is added.
    person.Update(0.1f);
    EXPECT_FLOAT_EQ(person.GetTimeWorkedThisDay(), 0.3f);
    EXPECT_EQ(person.GetLastSubTask(), 0);
    game->SetGameSpeed(speed);
    person.ClearTasks();
}

TEST(PersonUpdate, ATwoStepTaskSaysDoneOnceAtItsEnd) {
    for (bool sayDone : {true, false}) {
        Person person;
        auto* task = new goIdleTask();
        task->SetTaskID(GameTask::TASK_UNKNOWN);
        task->SetSayDone(sayDone);
        task->AddSubTask(new SubTask(SUBTASK_DROPIGNOREAREAS));
        task->AddSubTask(new SubTask(SUBTASK_DROPIGNOREAREAS));
        ASSERT_TRUE(person.AssignTask(task, false));
        person.Update(0.1f);
        // The first update finishes one step and moves on to index 1 without speaking.
        EXPECT_EQ(person.GetLastSaid(), "");
        ASSERT_EQ(person.GetCurrentTask(), task);
        EXPECT_EQ(task->GetCurrentSubTaskIndex(), 1u);
        person.Update(0.1f);
        // The second step ends the task; "done" is said only when the task asks for it.
        EXPECT_EQ(person.GetLastSaid(), sayDone ? "done" : "") << sayDone;
        EXPECT_EQ(person.GetCurrentTask(), nullptr);
    }
}

TEST(PersonAnimation, TheWalkClipFollowsTheCarriedProp) {
    struct Case {
        const char* name;
        int state, subState;
        const char* walk;
    };
    // The walk clip depends on both state and sub-state: the same states give "walk" in another
    // sub-state, and welding always does.
    const Case cases[] = {{"cable back", RUNWIRE, 2, "walkcable"},   {"cable out", RUNWIRE, 1, "walk"},
                          {"two-by-four", HAMMERING, 2, "walk2x4"}, {"drywall", DRYWALL, 2, "walkdwall"},
                          {"welding", WELDING, 2, "walk"}};
    for (const Case& c : cases) {
        Person person;
        auto* task = new RepairStructureTask();
        task->state = c.state;
        task->subState = c.subState;
        ASSERT_TRUE(person.AssignTask(task, false));
        EXPECT_EQ(person.GetWalkAnim(), c.walk) << c.name;
        person.ClearTasks();
    }
    Person cutter;
    auto* trees = new DeforestTask();
    ASSERT_TRUE(cutter.AssignTask(trees, false));
    EXPECT_EQ(cutter.GetWalkAnim(), "walk");
    trees->subState = 1;
    // A tree-clearing task switches to the chainsaw walk only in sub-state 1, checked on the same
    // task with no reassignment.
    EXPECT_EQ(cutter.GetWalkAnim(), "walkchainsaw");
    cutter.ClearTasks();
}

TEST(PersonAnimation, EventsAreMatchedIgnoringCaseAndMutedEffectsStillAnswer) {
    Person person;
    zuAnimTrigger reloop("IDLE_Reloop", 0.0f), detonate("detonate_now", 0.0f), unknown("wave", 0.0f),
        hammer("hammer_hit", 0.0f), unnamed("", 0.0f);
    // Event names match ignoring case; "IDLE_Reloop" is handled.
    EXPECT_TRUE(person.OnAnimationEvent(3, &reloop));
    EXPECT_FALSE(person.OnAnimationEvent(3, &detonate));
    EXPECT_FALSE(person.OnAnimationEvent(3, &unknown));
    // The unknown event is refused on channel 3 but accepted on channel 1, and an empty name is
    // accepted.
    EXPECT_TRUE(person.OnAnimationEvent(1, &unknown));
    EXPECT_TRUE(person.OnAnimationEvent(3, &unnamed));
    SoundWizard* sound = SoundWizard::GetInstance();
    ASSERT_NE(sound, nullptr);
    const bool muted = sound->IsEffectsMuted();
    sound->SetEffectsMuted(true);
    // Muted effects still answer true but play nothing; unmuted, the hammer sound is played. The
    // mute setting is put back at the end.
    EXPECT_TRUE(person.OnAnimationEvent(3, &hammer));
    EXPECT_EQ(person.GetLastEffect(), "");
    sound->SetEffectsMuted(false);
    EXPECT_TRUE(person.OnAnimationEvent(3, &hammer));
    EXPECT_EQ(person.GetLastEffect(), "resources/sounds/Hammer.wav");
    sound->SetEffectsMuted(muted);
}

}  // namespace
