// The search against a plain, literal form of the same rules (cells holding
// their own search state, the standard library's heap, a linear look-up to
// re-sift and a full reset after each search) on random sites: every route
// must come out node for node the same.
#include "framework/MathHelpers.h"
#include "world/AStarIgnoreArea.h"
#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// A literal search over the same rules: layer values and neighbour masks are read from the real
// grid, but cost, estimate, parent and the open and closed flags live in its own cells. Each
// search pops the lowest estimate from a std heap, stops at the first popped cell whose square
// holds the goal, and clears every cell before returning.
class ReferenceSearch {
public:
    // Cell i is column i % 256 and row i / 256, centred 2 units into its 4-unit square; i = 513 is
    // column 1, row 2, centre (6, 0, 10). Masks are copied here once, so the grid must not change
    // while this object is used.
    explicit ReferenceSearch(const zuAStarPathManager& grid) : m_Grid(grid), m_Cells(256 * 256) {
        for (int i = 0; i < 256 * 256; ++i) {
            m_Cells[i].centre = D3DXVECTOR3((i % 256) * 4 + 2.0f, 0, (i / 256) * 4 + 2.0f);
            m_Cells[i].mask = grid.GetNeighbourMask(i);
            m_Cells[i].index = i;
        }
    }

    EntityPath* FindPath(const D3DXVECTOR3& start, const D3DXVECTOR3& goal, const AStarIgnoreAreaList* areas,
                         bool big) {
        std::vector<Cell*> open;
        open.reserve(255);
        const float column = std::floor(start.x / 4), row = std::floor(start.z / 4);
        // Only the start is range-checked; a goal off the grid is never matched, so the search
        // ends only when the open list runs dry.
        if (column < 0 || column > 255 || row < 0 || row > 255) return nullptr;
        Cell* first = &m_Cells[static_cast<int>(row) * 256 + static_cast<int>(column)];
        // The start cell never goes through CanEnter, so a blocked start still searches; with zero
        // cost its estimate is the distance term alone.
        first->open = true;
        first->closed = false;
        first->cost = 0;
        first->parent = nullptr;
        first->estimate = static_cast<float>(Estimate(start, goal));
        Push(open, first);
        for (;;) {
            if (open.empty()) {
                Reset();
                return nullptr;
            }
            std::pop_heap(open.begin(), open.end(), Greater);
            Cell* current = open.back();
            open.pop_back();
            // The test is inclusive on all four sides, so a goal on an edge shared by two cells
            // matches whichever of them is popped first.
            if (current->centre.x - 2 <= goal.x && goal.x <= current->centre.x + 2 &&
                current->centre.z - 2 <= goal.z && goal.z <= current->centre.z + 2) {
                EntityPath* path = Build(current, goal);
                Reset();
                return path;
            }
            unsigned char mask = current->mask;
            int index = current->index;
            // Each pass clears one mask bit, highest first, so neighbours arrive in a fixed order
            // that heap ties depend on; step is fresh each time so CanEnter can scale it.
            while (mask) {
                int next = index;
                unsigned char step = 0;
                NextNeighbour(next, step, mask);
                if (!CanEnter(next, step, areas, big)) continue;
                Cell* neighbour = &m_Cells[next];
                if (neighbour == current->parent) continue;
                const float cost = step + current->cost;
                // A neighbour already reached is updated only at a strictly lower cost, so with
                // equal costs the first parent found is kept.
                if ((neighbour->open || neighbour->closed) && !(cost < neighbour->cost)) continue;
                neighbour->closed = false;
                neighbour->parent = current;
                neighbour->cost = cost;
                neighbour->estimate = Estimate(neighbour->centre, goal) + cost;
                if (neighbour->open) {
                    // Finds the neighbour's slot by its centre and sifts it up over the prefix
                    // ending there; its cost only fell while its distance term is unchanged, so
                    // moving up is enough.
                    for (size_t i = 0; i < open.size(); ++i) {
                        if (open[i]->centre == neighbour->centre) {
                            std::push_heap(open.begin(), open.begin() + i + 1, Greater);
                            break;
                        }
                    }
                } else {
                    neighbour->open = true;
                    Push(open, neighbour);
                }
            }
            current->closed = true;
        }
    }

private:
    struct Cell {
        D3DXVECTOR3 centre;
        unsigned char mask = 0;
        int index = 0;
        Cell* parent = nullptr;
        float cost = 0, estimate = 0;
        bool open = false, closed = false;
    };

    // Comparing with greater-than turns the std heap into a min-heap on estimate.
    static bool Greater(const Cell* a, const Cell* b) { return a->estimate > b->estimate; }
    static void Push(std::vector<Cell*>& open, Cell* cell) {
        open.push_back(cell);
        std::push_heap(open.begin(), open.end(), Greater);
    }
    static int Estimate(const D3DXVECTOR3& p, const D3DXVECTOR3& goal) {
        const int d = ApproxDistance(static_cast<int>(goal.x - p.x), static_cast<int>(goal.z - p.z));
        // Ten per unit of the approximate distance, scaled by 1.2 and truncated; a distance of 28
        // gives 28 * 10 * 1.2 = 336.
        return static_cast<int>(d * 10 * 1.2f);
    }
    static void NextNeighbour(int& index, unsigned char& step, unsigned char& mask) {
        // Row stride is 256, so bit 4 (+1) is the cell to the right; bits 0, 2, 5 and 7 are
        // diagonals and cost 56, the rest 40. The mask must have a bit set, which the caller's
        // loop ensures.
        static const int offsets[8] = {-257, -256, -255, -1, 1, 255, 256, 257};  // bit 0 first
        int bit = 7;
        while (!(mask & (1 << bit))) --bit;
        mask = static_cast<unsigned char>(mask & ~(1 << bit));
        index += offsets[bit];
        step = (bit == 0 || bit == 2 || bit == 5 || bit == 7) ? 56 : 40;
    }
    bool CanEnter(int index, unsigned char& step, const AStarIgnoreAreaList* areas, bool big) const {
        unsigned char value = 0;
        // The value is the highest layer's byte that is neither 0 nor 7 and lies outside every
        // ignore area on that layer; lower layers are then not read.
        for (int layer = static_cast<int>(m_Grid.GetLayerCount()) - 1; layer >= 0; --layer) {
            const unsigned char b = m_Grid.GetLayerValue(index, layer);
            if (b == 0 || b == 7) continue;
            bool ignored = false;
            if (areas)
                for (const AStarIgnoreArea* a : *areas) {
                    // Areas are compared with column + 0.5 and row + 0.5, so a cell is looked
                    // through only when its centre lies inside, edges included.
                    const float x = index % 256 + 0.5f, z = index / 256 + 0.5f;
                    if (a->typelayer == layer && a->startX <= x && x <= a->endX && a->startZ <= z && z <= a->endZ)
                        ignored = true;
                }
            if (ignored) continue;
            value = b;
            break;
        }
        // Value 1 is open, 3 closes to big entities, 4 cuts a step to a tenth (40 to 4, 56 to 5),
        // 5 doubles it and 6 quadruples it, capped at 255 (56 * 4 = 224); any other value, 0 and 2
        // included, blocks.
        switch (value) {
        case 1: return true;
        case 3: return !big;
        case 4: step = static_cast<unsigned char>(step * 0.1); return true;
        case 5: step = static_cast<unsigned char>(std::min(step * 2, 255)); return true;
        case 6: step = static_cast<unsigned char>(std::min(step * 4, 255)); return true;
        default: return false;
        }
    }
    // Follows parents back from the goal cell and reverses them; the last centre is then replaced
    // by the exact goal, so a start in the goal's cell yields the goal alone.
    EntityPath* Build(Cell* last, const D3DXVECTOR3& goal) {
        std::vector<Cell*> chain;
        for (Cell* c = last; c; c = c->parent) chain.push_back(c);
        std::reverse(chain.begin(), chain.end());
        EntityPath* path = new EntityPath();
        for (Cell* c : chain) path->AddNode(c->centre);
        path->GetNode(path->GetNodeCount() - 1).position = goal;
        path->SetGoal(goal);
        return path;
    }
    // Clears all 65536 cells after every search, found or failed, so no state carries over into
    // the next request.
    void Reset() {
        for (Cell& c : m_Cells) {
            c.parent = nullptr;
            c.cost = c.estimate = 0;
            c.open = c.closed = false;
        }
    }

    const zuAStarPathManager& m_Grid;
    std::vector<Cell> m_Cells;
};

// A site of 96 x 96 cells walled off from the rest of the grid: scattered
// cells and rectangles of every value on layers 1 to 3.
void BuildRandomSite(zuAStarPathManager& grid, std::mt19937& random) {
    grid.Initialize(2);
    // Picking an index from 0 to 11 makes 2 the most common value; 0, 7 and 9 are also written.
    const unsigned char values[] = {2, 2, 2, 2, 3, 4, 4, 5, 6, 7, 0, 9};
    std::uniform_int_distribution<int> cell(0, 95), size(0, 7), value(0, 11), layer(1, 3);
    for (int i = 0; i < 900; ++i) {
        const int c = cell(random), r = cell(random);
        const int w = i % 3 == 0 ? size(random) : 0, h = i % 3 == 0 ? size(random) : 0;
        // Corners sit 1 unit into a cell so each lands in cell c, r; every third placement spans
        // up to 7 more cells each way, the rest fill one cell.
        grid.SetAreaLayer(layer(random), D3DXVECTOR3(c * 4.0f + 1, 0, r * 4.0f + 1),
                          D3DXVECTOR3((c + w) * 4.0f + 1, 0, (r + h) * 4.0f + 1), values[value(random)]);
    }
    // Blocks column 96 and row 96 on layer 3 to keep searches inside the 96 by 96 site.
    grid.SetAreaLayer(3, D3DXVECTOR3(96 * 4, 0, 0), D3DXVECTOR3(96 * 4, 0, 96 * 4), 2);
    grid.SetAreaLayer(3, D3DXVECTOR3(0, 0, 96 * 4), D3DXVECTOR3(96 * 4, 0, 96 * 4), 2);
}

std::string Describe(const EntityPath* path) {
    if (!path) return "none";
    std::string text;
    for (const PathNode& n : path->GetNodes())
        text += "(" + std::to_string(n.position.x) + "," + std::to_string(n.position.y) + "," +
                std::to_string(n.position.z) + ")";
    // Six decimals of every node's x, y and z plus the goal's x and z, so any drift in a single
    // node breaks the match.
    return text + " goal (" + std::to_string(path->GetGoal().x) + "," + std::to_string(path->GetGoal().z) + ")";
}

TEST(PathSearchReference, RandomSitesGiveTheSameRoutesNodeForNode) {
    // A fixed seed makes a failing site and route repeat on every run.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> position(0.0f, 96 * 4.0f), height(-3.0f, 3.0f);
    std::uniform_int_distribution<int> coin(0, 3), cell(0, 90), extent(1, 12);
    int found = 0, failed = 0;
    for (int site = 0; site < 6; ++site) {
        zuAStarPathManager grid;
        BuildRandomSite(grid, random);
        ReferenceSearch reference(grid);
        for (int route = 0; route < 60; ++route) {
            const D3DXVECTOR3 start(position(random), height(random), position(random));
            const D3DXVECTOR3 goal(position(random), height(random), position(random));
            const bool big = coin(random) == 0;
            // Some requests look through a few areas on the footprint layers.
            std::vector<std::unique_ptr<AStarIgnoreArea>> owned;
            AStarIgnoreAreaList areas;
            // About a quarter of requests carry three areas, alternating layers 2 and 3, with only
            // the first taking the true flag.
            if (coin(random) == 0) {
                for (int i = 0; i < 3; ++i) {
                    const float x = cell(random) * 4.0f, z = cell(random) * 4.0f;
                    owned.push_back(std::make_unique<AStarIgnoreArea>(x, z, x + extent(random) * 4.0f,
                                                                      z + extent(random) * 4.0f, 2 + i % 2, i == 0,
                                                                      &grid, 2));
                    areas.push_back(owned.back().get());
                }
            }
            // An empty list is passed as null, so both searches see the same no-areas case.
            const AStarIgnoreAreaList* list = areas.empty() ? nullptr : &areas;
            std::unique_ptr<EntityPath> ours(grid.FindPath(start, goal, list, big));
            std::unique_ptr<EntityPath> theirs(reference.FindPath(start, goal, list, big));
            ASSERT_EQ(Describe(ours.get()), Describe(theirs.get())) << "site " << site << " route " << route;
            ++(ours ? found : failed);
        }
    }
    // Both kinds of answer were exercised.
    EXPECT_GT(found, 100);
    EXPECT_GT(failed, 10);
}

}  // namespace
