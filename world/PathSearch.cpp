// The route search over the path grid: best first over the eight neighbours,
// step costs from the cell values, an estimate weighted a fifth above the
// distance and a wall-clock budget.
//
// The search state lives in flat per-cell arrays stamped with a search
// generation, so a search never has to clear the grid. The open list is a
// binary heap that mirrors the standard library's push and pop exactly (the
// order of equal estimates decides the route) and remembers where each cell
// sits in it, so an improved cell is re-sifted without looking for it.
#include "framework/MathHelpers.h"
#include "platform/win32/Win32.h"
#include "world/AStarIgnoreArea.h"
#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <algorithm>

namespace {

// A search gives up on looking at every neighbour after this long, and
// answers the straight path after the second.
const double kHurrySeconds = 0.15;
const double kGiveUpSeconds = 0.5;
// Cells expanded between looks at the clock (a power of two).
const int kClockEvery = 8;

// Seconds from the performance counter, kept in double: the float seconds of
// the timer lose whole fractions of a second once the machine has run for
// days, which would end searches at random.
class SearchClock {
public:
    SearchClock() {
        LARGE_INTEGER frequency;
        m_Counter = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0;
        m_Scale = m_Counter ? 1.0 / static_cast<double>(frequency.QuadPart) : 0.001;
    }
    double Now() const {
        if (m_Counter) {
            LARGE_INTEGER ticks;
            QueryPerformanceCounter(&ticks);
            return static_cast<double>(ticks.QuadPart) * m_Scale;
        }
        return static_cast<double>(timeGetTime()) * m_Scale;
    }

private:
    bool m_Counter = false;
    double m_Scale = 0.0;
};

struct CostTable {
    short straight[256];
    short diagonal[256];
};

CostTable MakeCostTable(bool bigEntity) {
    CostTable table;
    for (int v = 0; v < 256; ++v) {
        const unsigned char value = static_cast<unsigned char>(v);
        table.straight[v] = static_cast<short>(zuAStarPathManager::StepCost(value, false, bigEntity));
        table.diagonal[v] = static_cast<short>(zuAStarPathManager::StepCost(value, true, bigEntity));
    }
    return table;
}

const CostTable kSmallCosts = MakeCostTable(false);
const CostTable kBigCosts = MakeCostTable(true);

}  // namespace

int zuAStarPathManager::StepCost(unsigned char value, bool diagonal, bool bigEntity) {
    // Costs are single bytes.
    const int base = diagonal ? kDiagonalCost : kStraightCost;
    switch (value) {
    case PATH_VALUE_OPEN: return base;
    case PATH_VALUE_BLOCKED_BIG: return bigEntity ? -1 : base;
    case PATH_VALUE_CHEAP: return static_cast<int>(static_cast<float>(base) * 0.1f);
    case PATH_VALUE_DEAR: return std::min(base * 2, 255);
    case PATH_VALUE_DEARER: return std::min(base * 4, 255);
    default: return -1;  // none, blocked, and every value above 7
    }
}

int zuAStarPathManager::PathCostEstimate(float x, float z, const D3DXVECTOR3& goal) {
    const int d = ApproxDistance(TruncateToInt32(goal.x - x), TruncateToInt32(goal.z - z));
    return d * 12;  // ten per unit of straight steps, plus a fifth
}

void zuAStarPathManager::HeapSiftUp(int hole, HeapEntry entry) {
    while (hole > 0) {
        const int parent = (hole - 1) / 2;
        const HeapEntry above = m_Heap[parent];
        if (!(above.estimate > entry.estimate)) break;
        m_Heap[hole] = above;
        m_Nodes[above.cell].heapPos = hole;
        hole = parent;
    }
    m_Heap[hole] = entry;
    m_Nodes[entry.cell].heapPos = hole;
}

void zuAStarPathManager::HeapPush(HeapEntry entry) {
    m_Heap.push_back(entry);
    HeapSiftUp(static_cast<int>(m_Heap.size()) - 1, entry);
}

int zuAStarPathManager::HeapPop() {
    // The standard pop: the hole left at the top sinks to a leaf along the
    // smaller child (the right one on a tie), then the last entry rises
    // into it from there.
    const int top = m_Heap[0].cell;
    const HeapEntry last = m_Heap.back();
    m_Heap.pop_back();
    m_Nodes[top].heapPos = -1;
    const int len = static_cast<int>(m_Heap.size());
    if (len == 0) return top;
    HeapEntry* heap = m_Heap.data();
    int hole = 0, child = 0;
    while (child < (len - 1) / 2) {
        child = 2 * (child + 1);
        if (heap[child].estimate > heap[child - 1].estimate) --child;
        heap[hole] = heap[child];
        m_Nodes[heap[hole].cell].heapPos = hole;
        hole = child;
    }
    if ((len & 1) == 0 && child == (len - 2) / 2) {
        child = 2 * (child + 1);
        heap[hole] = heap[child - 1];
        m_Nodes[heap[hole].cell].heapPos = hole;
        hole = child - 1;
    }
    HeapSiftUp(hole, last);
    return top;
}

EntityPath* zuAStarPathManager::BuildPath(int lastCell, const D3DXVECTOR3& goal) const {
    int count = 0;
    for (int cell = lastCell; cell >= 0; cell = m_Nodes[cell].parent) ++count;
    EntityPath* path = new EntityPath();
    for (int i = 0; i < count; ++i) path->AddNode(goal);
    // The chain runs back from the goal; the goal's own cell keeps the goal.
    int i = count - 1;
    for (int cell = m_Nodes[lastCell].parent; cell >= 0; cell = m_Nodes[cell].parent)
        path->GetNode(--i).position = GetCellCentre(cell);
    path->SetGoal(goal);
    return path;
}

EntityPath* zuAStarPathManager::FindPath(const D3DXVECTOR3& start, const D3DXVECTOR3& goal,
                                         const AStarIgnoreAreaList* areas, bool bigEntity) {
    m_LastExpanded = 0;
    const int startCell = CellAt(start.x, start.z);
    if (startCell < 0) return nullptr;
    // A goal that no cell holds is never reached: say so at once rather than
    // search the whole grid for it (this also keeps the estimate in range).
    const float extentX = static_cast<float>(m_Width * m_CellSize);
    const float extentZ = static_cast<float>(m_Height * m_CellSize);
    if (!(goal.x >= 0.0f && goal.x <= extentX && goal.z >= 0.0f && goal.z <= extentZ)) return nullptr;

    if (++m_Generation == 0) {
        for (SearchNode& node : m_Nodes) node.generation = 0;
        m_Generation = 1;
    }
    const uint32_t generation = m_Generation;
    const CostTable& costs = bigEntity ? kBigCosts : kSmallCosts;
    const bool anyAreas = areas && !areas->empty();
    // The grid is always kGridSize square: the constant makes cell to column
    // and row a mask and a shift.
    constexpr int w = static_cast<int>(kGridSize);
    const int offsets[8] = {w + 1, w, w - 1, 1, -1, -w + 1, -w, -w - 1};
    const short* stepCosts[8] = {costs.diagonal, costs.straight, costs.diagonal, costs.straight,
                                 costs.straight, costs.diagonal, costs.straight, costs.diagonal};
    const float half = static_cast<float>(m_CellSize / 2);
    const float cellSize = static_cast<float>(m_CellSize);
    // PathCostEstimate from a cell's centre; goal and centre lie on the grid,
    // so the differences need no range test.
    auto estimate = [&](int cell) {
        const float x = static_cast<float>(cell % w) * cellSize + half;
        const float z = static_cast<float>(cell / w) * cellSize + half;
        return ApproxDistance(static_cast<int>(goal.x - x), static_cast<int>(goal.z - z)) * 12;
    };

    m_Heap.clear();
    SearchNode& first = m_Nodes[startCell];
    first.generation = generation;
    first.parent = -1;
    first.cost = 0;
    HeapPush(HeapEntry{PathCostEstimate(start.x, start.z, goal), startCell});

    // The clock is read every few cells: a read costs as much as a cell.
    const SearchClock clock;
    const double t0 = clock.Now();
    bool hurry = false;
    while (!m_Heap.empty()) {
        const int current = HeapPop();
        ++m_LastExpanded;
        const SearchNode cur = m_Nodes[current];
        const float cx = static_cast<float>(current % w) * cellSize + half;
        const float cz = static_cast<float>(current / w) * cellSize + half;
        if (cx - half <= goal.x && goal.x <= cx + half && cz - half <= goal.z && goal.z <= cz + half)
            return BuildPath(current, goal);

        const unsigned mask = m_Masks[current];
        for (int d = 0; d < 8; ++d) {
            if (!(mask & (128u >> d))) continue;
            const int next = current + offsets[d];
            const unsigned char value = anyAreas ? GetSearchValue(next, areas) : m_TopValue[next];
            const int step = stepCosts[d][value];
            if (step < 0) continue;
            if (next != cur.parent) {
                const int32_t cost = cur.cost + step;
                SearchNode& node = m_Nodes[next];
                const bool seen = node.generation == generation;
                if (seen && cost >= node.cost) continue;
                node.parent = current;
                node.cost = cost;
                if (!seen) {
                    node.generation = generation;
                    HeapPush(HeapEntry{cost + estimate(next), next});
                } else if (node.heapPos >= 0) {
                    HeapSiftUp(node.heapPos, HeapEntry{cost + estimate(next), next});
                }
            }
            if (hurry) break;
        }

        if ((m_LastExpanded & (kClockEvery - 1)) == 0) {
            const double elapsed = clock.Now() - t0;
            hurry = elapsed > kHurrySeconds;
            if (elapsed > kGiveUpSeconds) {
                EntityPath* path = new EntityPath();
                path->AddNode(start);
                path->AddNode(goal);
                path->SetGoal(goal);
                return path;
            }
        }
    }
    return nullptr;
}
