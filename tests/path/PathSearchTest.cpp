// Routes over the hand-made site: exact node lists, step costs, big
// entities, ignore areas, the requests that must fail and the time limit.
#include "platform/win32/Win32.h"
#include "tests/path/PathTestSupport.h"
#include "world/AStarIgnoreArea.h"
#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

struct Route {
    const char* name;
    int fromColumn, fromRow, toColumn, toRow;
    bool big;
    const char* cells;  // RouteText of the answer
};

std::string Find(zuAStarPathManager& grid, const Route& r) {
    std::unique_ptr<EntityPath> path(
        grid.FindPath(CellCentre(r.fromColumn, r.fromRow), CellCentre(r.toColumn, r.toRow), nullptr, r.big));
    return RouteText(path.get());
}

TEST(PathSearch, RoutesOverTheSiteFollowTheirExactCells) {
    zuAStarPathManager grid;
    BuildSite(grid);
    const Route routes[] = {
        {"straight along open ground", 0, 0, 7, 0, false, "0:0 1:0 2:0 3:0 4:0 5:0 6:0 7:0"},
        {"diagonal over open ground", 9, 0, 11, 2, false, "9:0 10:1 11:2"},
        {"small entities take the big-only gap", 6, 5, 10, 5, false, "6:5 7:5 8:5 9:5 10:5"},
        {"big entities go round the wall", 6, 5, 10, 5, true, "6:5 5:6 6:7 7:8 8:9 9:8 9:7 10:6 10:5"},
        {"the road ring is cheaper than its inside", 1, 3, 5, 6, false, "1:3 2:3 3:3 4:3 5:4 5:5 5:6"},
        {"dear cells are walked round", 10, 7, 14, 7, false, "10:7 11:6 12:6 13:6 14:7"},
        {"dearer and dear rows are walked round", 12, 9, 12, 6, false, "12:9 13:9 14:8 14:7 13:6 12:6"},
        {"big entities round the far end of the wall", 10, 3, 6, 2, true,
         "10:3 9:2 9:1 8:0 7:0 6:0 5:0 4:0 3:0 2:1 3:2 4:3 5:3 6:2"},
        {"into a walled pocket", 10, 4, 13, 4, false, "none"},
        {"onto a value above 7", 0, 8, 3, 8, false, "none"},
        {"onto the wall", 6, 3, 8, 3, false, "none"},
        {"start on a blocked cell", 8, 2, 6, 2, false, "8:2 7:2 6:2"},
    };
    for (const Route& r : routes) EXPECT_EQ(Find(grid, r), r.cells) << r.name;
}

TEST(PathSearch, AStraightRouteEndsAtTheGoalWithItsHeight) {
    zuAStarPathManager grid;
    BuildSite(grid);
    std::unique_ptr<EntityPath> path(grid.FindPath(D3DXVECTOR3(2, 0, 2), D3DXVECTOR3(30, 5, 2), nullptr, false));
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetNodeCount(), 8);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(path->GetNode(i).position, CellCentre(i, 0)) << i;
    EXPECT_EQ(path->GetNode(7).position, D3DXVECTOR3(30, 5, 2));  // not the centre of column 7
    EXPECT_EQ(path->GetGoal(), D3DXVECTOR3(30, 5, 2));
}

TEST(PathSearch, StartAndGoalInOneCellGiveTheGoalAlone) {
    zuAStarPathManager grid;
    BuildSite(grid);
    // Even on a blocked cell: the start is never tested.
    for (int column : {2, 8}) {
        const D3DXVECTOR3 start(column * 4 + 0.5f, 0, 9.5f), goal(column * 4 + 3.5f, 7, 11.9f);
        std::unique_ptr<EntityPath> path(grid.FindPath(start, goal, nullptr, true));
        ASSERT_TRUE(path) << column;
        ASSERT_EQ(path->GetNodeCount(), 1) << column;
        EXPECT_EQ(path->GetNode(0).position, goal) << column;
        EXPECT_EQ(path->GetGoal(), goal) << column;
    }
}

TEST(PathSearch, StepCostsFollowTheValueEntered) {
    struct {
        unsigned char value;
        int straight, diagonal;     // -1: cannot be entered
        int bigStraight, bigDiagonal;
    } cases[] = {
        {0, -1, -1, -1, -1},    {1, 40, 56, 40, 56},     {2, -1, -1, -1, -1},     {3, 40, 56, -1, -1},
        {4, 4, 5, 4, 5},        {5, 80, 112, 80, 112},   {6, 160, 224, 160, 224}, {7, -1, -1, -1, -1},
        {8, -1, -1, -1, -1},    {200, -1, -1, -1, -1},   {255, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zuAStarPathManager::StepCost(c.value, false, false), c.straight) << int(c.value);
        EXPECT_EQ(zuAStarPathManager::StepCost(c.value, true, false), c.diagonal) << int(c.value);
        EXPECT_EQ(zuAStarPathManager::StepCost(c.value, false, true), c.bigStraight) << int(c.value);
        EXPECT_EQ(zuAStarPathManager::StepCost(c.value, true, true), c.bigDiagonal) << int(c.value);
    }
    // Twelve per unit of distance, from a position's own x and z.
    EXPECT_EQ(zuAStarPathManager::PathCostEstimate(2, 2, D3DXVECTOR3(30, 9, 2)), 12 * 28);
    EXPECT_EQ(zuAStarPathManager::PathCostEstimate(2.9f, 2, D3DXVECTOR3(2, 0, 2)), 0);
}

TEST(PathSearch, AnIgnoreAreaOnTheFootprintLayerOpensTheWall) {
    zuAStarPathManager grid;
    BuildSite(grid);
    const Route route = {"through the wall", 6, 3, 10, 3, false, ""};
    EXPECT_NE(Find(grid, route), "6:3 7:3 8:3 9:3 10:3");
    // The wall is on layer 2; an area on layer 3 changes nothing.
    // Cells 8 to 9 by 2 to 4: the search looks through the cells whose centre
    // lies inside, column 8 of rows 2 and 3.
    AStarIgnoreArea elsewhere(32, 8, 36, 19, 3, false, &grid, 1);
    AStarIgnoreArea wall(32, 8, 36, 19, 2, false, &grid, 1);
    AStarIgnoreAreaList layer3 = {&elsewhere}, layer2 = {&elsewhere, &wall};
    std::unique_ptr<EntityPath> blocked(grid.FindPath(CellCentre(6, 3), CellCentre(10, 3), &layer3, false));
    EXPECT_EQ(RouteText(blocked.get()), Find(grid, route));
    std::unique_ptr<EntityPath> open(grid.FindPath(CellCentre(6, 3), CellCentre(10, 3), &layer2, false));
    EXPECT_EQ(RouteText(open.get()), "6:3 7:3 8:3 9:3 10:3");
}

TEST(PathSearch, RequestsOffTheGridFindNothingAndTouchNoCell) {
    zuAStarPathManager empty;
    EXPECT_EQ(empty.FindPath(D3DXVECTOR3(2, 0, 2), D3DXVECTOR3(6, 0, 2), nullptr, false), nullptr);

    zuAStarPathManager grid;
    grid.Initialize(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        const char* name;
        D3DXVECTOR3 start, goal;
    } cases[] = {
        {"start left of the grid", D3DXVECTOR3(-0.5f, 0, 10), D3DXVECTOR3(10, 0, 10)},
        {"start beyond the far edge", D3DXVECTOR3(1024, 0, 10), D3DXVECTOR3(10, 0, 10)},
        {"start not a number", D3DXVECTOR3(nan, 0, 10), D3DXVECTOR3(10, 0, 10)},
        {"goal below the grid", D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(10, 0, -3)},
        {"goal beyond the far edge", D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(1024.5f, 0, 10)},
        {"goal far away", D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(3e9f, 0, -3e9f)},
        {"goal infinite", D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(inf, 0, 10)},
        {"goal not a number", D3DXVECTOR3(10, 0, 10), D3DXVECTOR3(10, 0, nan)},
    };
    for (const auto& c : cases) {
        std::unique_ptr<EntityPath> path(grid.FindPath(c.start, c.goal, nullptr, false));
        EXPECT_EQ(path, nullptr) << c.name;
        EXPECT_EQ(grid.GetLastExpandedCount(), 0) << c.name;
    }
    // The far edge itself still belongs to the last cell.
    std::unique_ptr<EntityPath> edge(
        grid.FindPath(D3DXVECTOR3(1018, 0, 1018), D3DXVECTOR3(1024, 0, 1024), nullptr, false));
    EXPECT_EQ(RouteText(edge.get()), "254:254 256:256");
}

TEST(PathSearch, ImpossibleRoutesFailWithinTheSite) {
    zuAStarPathManager grid;
    BuildSite(grid);
    // Every cell of the site is expanded at most once.
    const int siteCells = 16 * 10;
    for (const auto& c : {std::make_pair(CellCentre(10, 4), CellCentre(13, 4)),
                          std::make_pair(CellCentre(0, 0), CellCentre(3, 8))}) {
        EXPECT_EQ(grid.FindPath(c.first, c.second, nullptr, false), nullptr);
        EXPECT_GT(grid.GetLastExpandedCount(), 100);
        EXPECT_LE(grid.GetLastExpandedCount(), siteCells);
    }
    // The search leaves nothing behind: the same request answers the same.
    const Route again = {"diagonal over open ground", 9, 0, 11, 2, false, "9:0 10:1 11:2"};
    EXPECT_EQ(Find(grid, again), again.cells);
}

// A clock of the given ticks per second that moves on by a step at every read.
struct SteppingClock {
    SteppingClock(int64_t start, int64_t step, int64_t frequency) {
        auto now = std::make_shared<int64_t>(start);
        win32::SetClockOverride([now, step] { return *now += step; }, frequency);
    }
    ~SteppingClock() { win32::ClearClockOverride(); }
};

TEST(PathSearch, RunningOutOfTimeAnswersTheStraightPath) {
    zuAStarPathManager grid;
    BuildSite(grid);
    const D3DXVECTOR3 start(1.5f, 2, 1.5f), goal(61, -4, 37);
    std::unique_ptr<EntityPath> path;
    {
        SteppingClock clock(0, 600, 1000);  // 0.6 s passes at every look at the clock
        path.reset(grid.FindPath(start, goal, nullptr, false));
    }
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetNodeCount(), 2);
    EXPECT_EQ(path->GetNode(0).position, start);
    EXPECT_EQ(path->GetNode(1).position, goal);
    EXPECT_EQ(path->GetGoal(), goal);
    EXPECT_LE(grid.GetLastExpandedCount(), 8);
    // With time to spare the same request is planned cell by cell.
    path.reset(grid.FindPath(start, goal, nullptr, false));
    ASSERT_TRUE(path);
    EXPECT_GT(path->GetNodeCount(), 10);
}

TEST(PathSearch, ALongRunningClockDoesNotCutSearchesShort) {
    zuAStarPathManager grid;
    BuildSite(grid);
    std::unique_ptr<EntityPath> expected(grid.FindPath(CellCentre(0, 0), CellCentre(15, 9), nullptr, true));
    ASSERT_TRUE(expected);
    // Some 97 days of counter in nanoseconds, a millisecond short of where
    // float seconds jump by a whole second, then a millisecond per look.
    std::unique_ptr<EntityPath> path;
    {
        SteppingClock clock(8388608499000000LL, 1000000, 1000000000);
        path.reset(grid.FindPath(CellCentre(0, 0), CellCentre(15, 9), nullptr, true));
    }
    EXPECT_GT(grid.GetLastExpandedCount(), 10);
    EXPECT_EQ(RouteText(path.get()), RouteText(expected.get()));
}

}  // namespace
