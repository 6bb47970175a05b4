// The automatic task manager: its tuning file and the choice of a job for an
// idle worker.
#include "../common/SingletonSlot.h"
#include "../common/TestSupport.h"
#include "entities/AutoTaskManager.h"
#include "entities/EntityStructure.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Offers the candidates the test gives it.
class Offering : public AutoTaskManager {
public:
    // Pushes straight into the manager's candidate list, so each test sets exactly which kind and
    // entity pairs are waiting, and in what order.
    void Offer(int kind, zuEntity* entity) { m_Candidates.emplace_back(kind, entity); }
};

const int REPAIR = AutoTaskCandidate::KIND_REPAIR;
const int DEMOLISH = AutoTaskCandidate::KIND_DEMOLISH;

// The manager reads data/tasks.xml under the working directory when it is constructed. A missing
// file, a root other than General, missing sections or XML that fails to parse leave both values
// at 5. A section without a repairStructure child, or with empty text, reads 0, and text that is
// not a number gives 0 for that value only.
TEST(AutoTaskTuning, TheTuningFileSetsPriorityAndThreshold) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        float priority;
        float threshold;
    } cases[] = {
        {"no file", nullptr, 5.0f, 5.0f},
        {"both", "<General><Priority><repairStructure>2.5</repairStructure></Priority>"
                 "<Threshhold><repairStructure>0.25</repairStructure></Threshhold></General>", 2.5f, 0.25f},
        {"another root", "<Tasks><Priority><repairStructure>2</repairStructure></Priority></Tasks>", 5.0f, 5.0f},
        {"sections missing", "<General/>", 5.0f, 5.0f},
        {"no repair value, empty text", "<General><Priority/><Threshhold><repairStructure/></Threshhold></General>",
         0.0f, 0.0f},
        {"not a number", "<General><Priority><repairStructure>high</repairStructure></Priority></General>", 0.0f,
         5.0f},
        {"damaged", "<General><Priority><repairStructure>2</repairStructure></General>", 5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh directory holding data/, with the file written only when the case
        // has text, and runs with that directory as its working directory.
        TempDir dir;
        std::filesystem::create_directories(dir.File("data"));
        if (c.text) WriteFileText(dir.File("data/tasks.xml"), c.text);
        ScopedWorkingDir inside(dir.Path());
        // Declared before the manager, so it outlives the manager within each case.
        SingletonSlotGuard<AutoTaskManager> slot;
        AutoTaskManager manager;
        EXPECT_FLOAT_EQ(manager.GetPriority(), c.priority) << c.name;
        EXPECT_FLOAT_EQ(manager.GetThreshold(), c.threshold) << c.name;
    }
}

// The game's own file gives priority 5 and threshold 0.6, the values the scoring tests below
// depend on.
TEST(AutoTaskTuning, TheShippedTuningFileLoads) {
    ScopedWorkingDir inside(GAME_CONTENT_DIR);
    SingletonSlotGuard<AutoTaskManager> slot;
    AutoTaskManager manager;
    EXPECT_FLOAT_EQ(manager.GetPriority(), 5.0f);
    EXPECT_FLOAT_EQ(manager.GetThreshold(), 0.6f);
}

class AutoTasks : public ::testing::Test {
protected:
    // The working directory is switched only while the Offering is constructed, which is when the
    // tuning file is read.
    AutoTasks() {
        // Its priority 5 and threshold 0.6.
        ScopedWorkingDir inside(GAME_CONTENT_DIR);
        m_Manager = std::make_unique<Offering>();
    }
    // Makes a structure whose current cost is condition times its full cost and which already has
    // a worker assigned, so a release shows as that flag turning false. It joins the world unless
    // inWorld is false; in that case the fixture keeps it in m_Loose.
    EntityStructure* Structure(float condition, bool inWorld = true) {
        EntityStructure* structure = new EntityStructure();
        structure->SetCurrentCost(condition * structure->GetCost());
        structure->SetWorkerAssigned(true);
        if (inWorld) m_World.AddEntity(structure, true, true, false);
        else m_Loose.emplace_back(structure);
        return structure;
    }

    // Declared first, so it is destroyed last, after the world and the manager.
    SingletonSlotGuard<AutoTaskManager> m_Slot;
    zuWorld m_World;
    std::vector<std::unique_ptr<EntityStructure>> m_Loose;
    std::unique_ptr<Offering> m_Manager;
};

TEST_F(AutoTasks, TheWorstStructureIsRepairedFirstAndTakenOffWithItsEquals) {
    // The trailing numbers are repair scores, (1 - condition) x priority 5. The structure kept out
    // of the world is the one later purged as invalid.
    EntityStructure* fair = Structure(0.9f);     // 0.5
    EntityStructure* worn = Structure(0.2f);     // 4.0
    EntityStructure* gone = Structure(0.0f, false);
    EntityStructure* mint = Structure(1.5f);     // negative: 1.0
    EntityStructure* another = Structure(1.8f);  // also 1.0: the first of equals stays chosen
    Offering& tasks = *m_Manager;
    tasks.Offer(REPAIR, fair);
    tasks.Offer(DEMOLISH, worn);
    tasks.Offer(REPAIR, worn);
    tasks.Offer(REPAIR, gone);
    tasks.Offer(REPAIR, nullptr);  // (1 - 0.6) x 5 = 2.0
    tasks.Offer(REPAIR, worn);
    tasks.Offer(REPAIR, mint);
    tasks.Offer(REPAIR, another);
    EXPECT_FLOAT_EQ(tasks.ScoreCandidate({REPAIR, worn}), 4.0f);
    EXPECT_FLOAT_EQ(tasks.ScoreCandidate({DEMOLISH, worn}), 0.0f);

    // Chosen in falling score order, 4.0, 2.0, 1.0, 1.0, 0.5; of two equal scores, the one offered
    // earlier comes first.
    const std::pair<int, zuEntity*> expected[] = {
        {REPAIR, worn}, {REPAIR, nullptr}, {REPAIR, mint}, {REPAIR, another}, {REPAIR, fair}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        AutoTaskCandidate chosen;
        ASSERT_TRUE(tasks.ChooseTask(nullptr, chosen)) << i;
        EXPECT_EQ(chosen, AutoTaskCandidate(expected[i].first, expected[i].second)) << i;
        // Of the eight offers, choosing worn takes off both of its repairs and purging takes off
        // the gone one, leaving five; the demolition of worn stays.
        if (i == 0) {
            EXPECT_FALSE(gone->IsWorkerAssigned()) << "an invalid candidate is released as it is purged";
            EXPECT_TRUE(worn->IsWorkerAssigned()) << "the chosen job keeps its structure";
            EXPECT_EQ(tasks.GetCandidates().size(), 5u) << "both repairs of the worn structure and the gone one are off";
        }
    }
    AutoTaskCandidate none;
    EXPECT_FALSE(tasks.ChooseTask(nullptr, none)) << "a demolition scores 0 and is never chosen";
    EXPECT_EQ(tasks.GetCandidates(), (std::vector<AutoTaskCandidate>{{DEMOLISH, worn}}));
}

TEST_F(AutoTasks, RemovingACandidateTakesEveryEqualPair) {
    EntityStructure* shed = Structure(0.5f);
    EntityStructure* office = Structure(0.5f);
    Offering& tasks = *m_Manager;
    tasks.Offer(REPAIR, shed);
    tasks.Offer(DEMOLISH, shed);
    tasks.Offer(REPAIR, office);
    tasks.Offer(REPAIR, shed);
    // Removes every pair equal to repair of shed, two here, and keeps the rest in their order;
    // removing a pair that is not present changes nothing.
    tasks.RemoveCandidate(REPAIR, shed);
    EXPECT_EQ(tasks.GetCandidates(), (std::vector<AutoTaskCandidate>{{DEMOLISH, shed}, {REPAIR, office}}));
    tasks.RemoveCandidate(REPAIR, nullptr);
    EXPECT_EQ(tasks.GetCandidates().size(), 2u);
    // Clear empties the list and, like RemoveCandidate, leaves the structures' worker flags as
    // they were.
    tasks.Clear();
    EXPECT_TRUE(tasks.GetCandidates().empty());
    EXPECT_TRUE(shed->IsWorkerAssigned()) << "removal is not a release";
}

}  // namespace
