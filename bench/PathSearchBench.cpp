// Route search on a 256 x 256 path grid with a fixed-seed site of walls,
// roads and dear ground: 1,000 site-scale routes (10 to 200 cells) planned by
// the game's search and by a plain textbook A* over the same cost rules
// (binary heap of (f, cell), hash maps for g and parents). Before timing,
// every route must come out of both at the same cost and through the same cells.
#include "bench/BenchClock.h"
#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

struct Route {
    D3DXVECTOR3 start, goal;
};

struct Site {
    zuAStarPathManager grid;
    std::vector<Route> routes;
};

D3DXVECTOR3 Centre(int column, int row) { return D3DXVECTOR3(column * 4.0f + 2, 0, row * 4.0f + 2); }

// Buildings, footprints and spoil heaps as blocked rectangles, roads, dear
// ground and a few cells blocked for big machines; about a sixth blocked.
Site& TheSite() {
    static Site* site = [] {
        Site* s = new Site();
        zuAStarPathManager& grid = s->grid;
        grid.Initialize(2);
        std::mt19937 random(1402);
        std::uniform_int_distribution<int> cell(0, 255), size(1, 9), kind(0, 9);
        for (int i = 0; i < 700; ++i) {
            const int c = cell(random), r = cell(random), w = size(random), h = size(random);
            const int k = kind(random);
            const unsigned char value = k < 6 ? PATH_VALUE_BLOCKED : k == 6 ? PATH_VALUE_DEAR
                                                               : k == 7 ? PATH_VALUE_DEARER
                                                                        : PATH_VALUE_BLOCKED_BIG;
            grid.SetAreaLayer(2, Centre(c, r), Centre(c + w - 1, r + h - 1), value);
        }
        for (int i = 0; i < 24; ++i) {  // roads, one cell wide, across the site
            const int at = cell(random), from = cell(random), length = 20 + size(random) * 10;
            if (i % 2)
                grid.SetAreaLayer(1, Centre(at, from), Centre(at, from + length), PATH_VALUE_CHEAP);
            else
                grid.SetAreaLayer(1, Centre(from, at), Centre(from + length, at), PATH_VALUE_CHEAP);
        }
        // Reachable routes of 10 to 200 cells between cells that are free.
        std::uniform_real_distribution<float> within(0.2f, 3.8f);
        while (s->routes.size() < 1000) {
            const int c0 = cell(random), r0 = cell(random), c1 = cell(random), r1 = cell(random);
            const int cells = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
            if (cells < 10 || cells > 200) continue;
            const int from = r0 * 256 + c0, to = r1 * 256 + c1;
            if (grid.GetSearchValue(from, nullptr) != PATH_VALUE_OPEN ||
                grid.GetSearchValue(to, nullptr) != PATH_VALUE_OPEN)
                continue;
            Route route{D3DXVECTOR3(c0 * 4 + within(random), 0, r0 * 4 + within(random)),
                        D3DXVECTOR3(c1 * 4 + within(random), 0, r1 * 4 + within(random))};
            std::unique_ptr<EntityPath> path(grid.FindPath(route.start, route.goal, nullptr, true));
            if (path && path->GetNodeCount() > 2) s->routes.push_back(route);
        }
        return s;
    }();
    return *site;
}

// The textbook form over the same rules: a binary heap of (f, cell) pairs
// kept with the standard heap operations and ordered by f alone, an improved
// entry found by a walk through the heap and sifted up, and the g values,
// parents and flags in a hash map. (A heap that takes cells again with lazy
// deletion and a closed set answers routes of a different cost for most of
// these requests: the estimate runs a fifth above the distance, so the
// order of equal f values and the handling of closed cells change the route.)
class TextbookSearch {
public:
    explicit TextbookSearch(const zuAStarPathManager& grid) : m_Grid(grid) {}

    // The cells of the route, start first; empty when there is none.
    std::vector<int> FindPath(const D3DXVECTOR3& start, const D3DXVECTOR3& goal, bool big) {
        typedef std::pair<int, int> Entry;  // f, cell
        struct Known {
            int g = 0;
            int parent = -1;
        };
        auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
        std::vector<Entry> open;
        std::unordered_map<int, Known> known;
        const int first = m_Grid.CellAt(start.x, start.z);
        known[first] = Known{0, -1};
        open.push_back({zuAStarPathManager::PathCostEstimate(start.x, start.z, goal), first});
        static const int offsets[8] = {257, 256, 255, 1, -1, -255, -256, -257};
        static const bool diagonal[8] = {true, false, true, false, false, true, false, true};
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), later);
            const int current = open.back().second;
            open.pop_back();
            const D3DXVECTOR3 c = m_Grid.GetCellCentre(current);
            if (c.x - 2 <= goal.x && goal.x <= c.x + 2 && c.z - 2 <= goal.z && goal.z <= c.z + 2) {
                std::vector<int> cells;
                for (int at = current; at >= 0; at = known[at].parent) cells.push_back(at);
                std::reverse(cells.begin(), cells.end());
                return cells;
            }
            const unsigned mask = m_Grid.GetNeighbourMask(current);
            const Known here = known[current];
            for (int d = 0; d < 8; ++d) {
                if (!(mask & (128u >> d))) continue;
                const int next = current + offsets[d];
                const int step = zuAStarPathManager::StepCost(m_Grid.GetSearchValue(next, nullptr), diagonal[d], big);
                if (step < 0 || next == here.parent) continue;
                const int g = here.g + step;
                auto it = known.find(next);
                if (it != known.end() && g >= it->second.g) continue;
                known[next] = Known{g, current};
                const D3DXVECTOR3 n = m_Grid.GetCellCentre(next);
                const int f = g + zuAStarPathManager::PathCostEstimate(n.x, n.z, goal);
                if (it == known.end()) {
                    open.push_back({f, next});
                    std::push_heap(open.begin(), open.end(), later);
                } else {
                    // Still waiting: sift it up; already taken: not again.
                    for (size_t i = 0; i < open.size(); ++i) {
                        if (open[i].second == next) {
                            open[i].first = f;
                            std::push_heap(open.begin(), open.begin() + i + 1, later);
                            break;
                        }
                    }
                }
            }
        }
        return {};
    }

private:
    const zuAStarPathManager& m_Grid;
};

// The cost of walking a route's cells by the grid's step costs.
int RouteCost(const zuAStarPathManager& grid, const std::vector<int>& cells) {
    int total = 0;
    for (size_t i = 1; i < cells.size(); ++i) {
        const int delta = cells[i] - cells[i - 1];
        const bool diagonal = std::abs(delta) == 255 || std::abs(delta) == 257;
        total += zuAStarPathManager::StepCost(grid.GetSearchValue(cells[i], nullptr), diagonal, true);
    }
    return total;
}

std::vector<int> Cells(const zuAStarPathManager& grid, const EntityPath* path) {
    std::vector<int> cells;
    if (!path) return cells;
    for (const PathNode& node : path->GetNodes()) cells.push_back(grid.CellAt(node.position.x, node.position.z));
    return cells;
}

void BM_PathSearch(benchmark::State& state) {
    Site& site = TheSite();
    size_t next = 0;
    for (auto _ : state) {
        const Route& r = site.routes[next++ % site.routes.size()];
        std::unique_ptr<EntityPath> path(site.grid.FindPath(r.start, r.goal, nullptr, true));
        benchmark::DoNotOptimize(path.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathSearch)->Unit(benchmark::kMicrosecond);

void BM_TextbookSearch(benchmark::State& state) {
    Site& site = TheSite();
    TextbookSearch textbook(site.grid);
    size_t next = 0;
    for (auto _ : state) {
        const Route& r = site.routes[next++ % site.routes.size()];
        std::vector<int> cells = textbook.FindPath(r.start, r.goal, true);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextbookSearch)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Every route through both searches: the same costs, then the median time of
// a route (the best of five runs each) and the ratio of the total times.
bool CompareAndTime() {
    Site& site = TheSite();
    TextbookSearch textbook(site.grid);
    int differentCost = 0, differentCells = 0;
    std::vector<double> ours, theirs;
    double oursTotal = 0, theirsTotal = 0, oursCpuTotal = 0, theirsCpuTotal = 0;
    long expanded = 0;
    for (const Route& r : site.routes) {
        std::unique_ptr<EntityPath> path(site.grid.FindPath(r.start, r.goal, nullptr, true));
        expanded += site.grid.GetLastExpandedCount();
        const std::vector<int> a = Cells(site.grid, path.get()), b = textbook.FindPath(r.start, r.goal, true);
        if (a.empty() || b.empty() || RouteCost(site.grid, a) != RouteCost(site.grid, b)) ++differentCost;
        if (a != b) ++differentCells;
        // The two searches in turns, so that a swing of the machine's load
        // falls on both; the best of five in wall and in thread CPU time.
        double best[2] = {1e9, 1e9}, bestCpu[2] = {1e9, 1e9};
        for (int run = 0; run < 5; ++run) {
            const SpanClock first;
            std::unique_ptr<EntityPath> again(site.grid.FindPath(r.start, r.goal, nullptr, true));
            const double oursWall = first.WallMs(), oursCpu = first.CpuMs();
            const SpanClock second;
            std::vector<int> cells = textbook.FindPath(r.start, r.goal, true);
            const double theirsWall = second.WallMs(), theirsCpu = second.CpuMs();
            benchmark::DoNotOptimize(cells.data());
            best[0] = std::min(best[0], oursWall * 1000.0);
            best[1] = std::min(best[1], theirsWall * 1000.0);
            bestCpu[0] = std::min(bestCpu[0], oursCpu * 1000.0);
            bestCpu[1] = std::min(bestCpu[1], theirsCpu * 1000.0);
        }
        ours.push_back(best[0]);
        theirs.push_back(best[1]);
        oursTotal += best[0];
        theirsTotal += best[1];
        oursCpuTotal += bestCpu[0];
        theirsCpuTotal += bestCpu[1];
    }
    int blocked = 0;
    for (int i = 0; i < 256 * 256; ++i)
        blocked += zuAStarPathManager::StepCost(site.grid.GetSearchValue(i, nullptr), false, true) < 0;
    std::printf("site: %.1f %% of the cells blocked for big entities\n", blocked * 100.0 / (256 * 256));
    std::printf("routes: %zu, cells expanded per route: %.0f\n", site.routes.size(),
                double(expanded) / site.routes.size());
    std::printf("routes of a different cost: %d, of different cells: %d\n", differentCost, differentCells);
    std::printf("median per route: ours %.2f us, textbook %.2f us\n", Median(ours), Median(theirs));
    std::printf("total: ours %.1f ms, textbook %.1f ms, textbook / ours = %.2f\n", oursTotal / 1000,
                theirsTotal / 1000, theirsTotal / oursTotal);
    std::printf("thread CPU time: ours %.1f ms, textbook %.1f ms, textbook / ours = %.2f\n", oursCpuTotal / 1000,
                theirsCpuTotal / 1000, oursCpuTotal > 0 ? theirsCpuTotal / oursCpuTotal : 0.0);
    return differentCost == 0 && differentCells == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool same = CompareAndTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
