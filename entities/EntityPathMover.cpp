/*
 * Plans and follows routes on the world's path grid. MoveTo calls FindPath, which asks the grid
 * for a route and, when the goal is taken, searches rings of points around it for free ground;
 * after each failed attempt it looks through a wider square around the mover. Update lifts the
 * mover's footprint off the grid, steers toward the current node at a speed cut so it lands on the
 * node, tests the moved footprint for blocked cells, and plans again on contact. It then lets the
 * base mover step and marks the footprint again. FreeGround caches grid answers for one route
 * search, and OwnArea caches the mover's own area across searches.
 */
#include "entities/EntityPathMover.h"

#include "framework/FileIO.h"
#include "models/BoundingVolume.h"
#include "terrain/CollideInfo.h"
#include "terrain/Terrain.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityAttacher.h"
#include "world/EntityPath.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tinyxml.h>

namespace {

// The bottom face of the bounds, in order around it.
void BottomCorners(const zuBoundingVolume& bounds, D3DXVECTOR3 out[4]) {
    static const int kBottom[4] = {0, 2, 6, 4};
    for (int i = 0; i < 4; ++i) {
        const float* c = bounds.corners[kBottom[i]];
        out[i] = D3DXVECTOR3(c[0], c[1], c[2]);
    }
}

// Length in the XZ plane only, ignoring height: (3, 7, 4) gives 5.
float HorizontalLength(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Turns the model's forward axis by the rotation and normalizes it, giving a unit direction of
// travel for that rotation.
D3DXVECTOR3 Facing(const D3DXVECTOR3& axis, const D3DXQUATERNION& rotation) {
    D3DXMATRIX turn;
    D3DXMatrixRotationQuaternion(&turn, &rotation);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &axis, &turn);
    D3DXVec3Normalize(&out, &out);
    return out;
}

// Takes the last two areas out of the list and deletes them.
void DropLastTwo(AStarIgnoreAreaList& areas) {
    // A list with fewer than two entries loses what it has, and an empty list is left alone.
    for (int i = 0; i < 2 && !areas.empty(); ++i) {
        delete areas.back();
        areas.pop_back();
    }
}

}  // namespace

EntityPathMover::EntityPathMover() {
    SetName("EntityPathMover");
    // This runs inside the constructor, so the call reaches this class's SetBigEntity, which
    // stores the flag and passes it to GameEntity.
    SetBigEntity(true);
}

EntityPathMover::~EntityPathMover() {
    // A mover that leaves its world takes its footprint with it.
    MarkFootprint(0);
    // ClearPath deletes the route and also sets the speed to 0.
    EntityPathMover::ClearPath();
    // The mover owns every area still in its list. RemoveIgnoreArea hands an area back to the
    // caller, so the caller deletes it.
    for (AStarIgnoreArea* area : m_IgnoreAreas) delete area;
    m_IgnoreAreas.clear();
}

zuAStarPathManager* EntityPathMover::GetPathFinder() const {
    // Null means no usable grid: there is no world, no path manager, or a manager with no grid.
    // Every caller below treats null as "skip the grid".
    zuAStarPathManager* paths = m_World ? m_World->GetPathManager() : nullptr;
    return paths && paths->HasGrid() ? paths : nullptr;
}

bool EntityPathMover::SetBigEntity(bool big) {
    // Kept here because FindPath (through MoveTo) and PrepareFreeGround read it to choose the
    // blocked value that counts as taken.
    m_BigEntity = big;
    return GameEntity::SetBigEntity(big);
}

void EntityPathMover::RemoveIgnoreArea(AStarIgnoreArea* area) {
    for (AStarIgnoreAreaList::iterator it = m_IgnoreAreas.begin(); it != m_IgnoreAreas.end(); ++it) {
        if (*it == area) {
            m_IgnoreAreas.erase(it);
            return;
        }
    }
}

// ---- route ------------------------------------------------------------------

bool EntityPathMover::MoveTo(float x, float z) {
    // The old route and the footprint go first, so the mover's own cells, which hold 2 on the
    // footprint layer, never block its own search. The footprint is written back at the same spot
    // afterwards.
    ClearPath();
    MarkFootprint(0);
    // The target's height is 0. The new route starts at node -1 after ClearPath, and the next
    // Update raises that to 0.
    m_Path = FindPath(GetPosition(), D3DXVECTOR3(x, 0.0f, z), &m_IgnoreAreas, m_BigEntity);
    MarkFootprint(2);
    return m_Path != nullptr;
}

bool EntityPathMover::SetPath(EntityPath* path) {
    if (!path) return false;
    // Setting the route it already holds deletes nothing. The current node is not reset.
    if (path != m_Path) delete m_Path;
    m_Path = path;
    return true;
}

void EntityPathMover::SkipToNextNode() {
    ++m_CurrentNode;
    // Update clamps the index again, so a node past the end only changes m_GoalPosition here.
    m_GoalPosition = m_Path && m_CurrentNode >= 0 && m_CurrentNode < m_Path->GetNodeCount()
                         ? m_Path->GetNode(m_CurrentNode).position
                         : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void EntityPathMover::ClearPath() {
    delete m_Path;
    m_Path = nullptr;
    m_CurrentNode = -1;
    SetSpeed(0.0f);
}

bool EntityPathMover::IsPathFinished() {
    // Also true while the current node is -1, as it is right after MoveTo or ClearPath until
    // Update sets it to 0. With 3 nodes, node 2 gives 2 >= 2, which counts as finished.
    return !m_Path || m_CurrentNode == -1 || m_CurrentNode >= m_Path->GetNodeCount() - 1;
}

// ---- footprint --------------------------------------------------------------

void EntityPathMover::MarkModelFootprint(zuEntityModel* entity, unsigned char value) {
    zuAStarPathManager* paths = GetPathFinder();
    zuBoundingVolume* bounds = entity ? entity->GetBounds() : nullptr;
    if (!paths || !bounds) return;
    // The oriented footprint follows the bounds' bottom face as a polygon. Otherwise the
    // axis-aligned XZ rectangle of min and max is written.
    if (m_OrientedFootprint) {
        D3DXVECTOR3 corners[4];
        BottomCorners(*bounds, corners);
        paths->SetPolygonLayer(kFootprintLayer, corners, 4, value);
    } else {
        paths->SetAreaLayer(kFootprintLayer, D3DXVECTOR3(bounds->min[0], 0.0f, bounds->min[2]),
                            D3DXVECTOR3(bounds->max[0], 0.0f, bounds->max[2]), value);
    }
}

void EntityPathMover::MarkFootprint(unsigned char value) {
    // Movers that don't block, and movers without bounds, write nothing. Models joined through
    // attachers get the same value, so whatever is attached also keeps others clear.
    if (!m_MoverBlocksArea || !GetBounds()) return;
    MarkModelFootprint(this, value);
    for (zuEntityAttacher* attacher : m_Attachers)
        if (zuEntityModel* other = attacher ? attacher->GetOtherModel(this) : nullptr)
            MarkModelFootprint(other, value);
}

// ---- free ground ------------------------------------------------------------

// What IsPositionFree asks of the grid, worked out once for a run of checks
// that nothing moves during: the grid, the mover's own area, the layer and
// values. A route search also remembers, for the cells around its goal,
// whether each holds a blocked value: nothing writes the grid while a route
// is searched and its free-spot rings come back to the same cells again and
// again, at every attempt. Only the attempts' areas come and go, and a cell's
// answer depends on an area only if the area covers it and the cell holds a
// byte on the area's layer.
struct EntityPathMover::FreeGround {
    // For example, a goal at x 100 with cell size 4 lies in column 25. The window then starts at
    // column 7 and covers columns 7 to 42.
    static const int kSide = 36;  // cells remembered across, around the goal's cell

    zuAStarPathManager* paths = nullptr;
    const AStarIgnoreArea* own = nullptr;
    zuTerrain* terrain = nullptr;
    float half = 0.0f;
    unsigned top = 0;
    // A cell counts as taken when it holds either value. PrepareFreeGround sets other to the
    // big-entity value for big movers.
    unsigned char value = PATH_VALUE_BLOCKED, other = PATH_VALUE_BLOCKED;
    bool remembers = false;
    int column0 = 0, row0 = 0;
    unsigned char cells[kSide * kSide];  // 0 not asked yet, 1 clear, 2 holds a value
    // The first ring point whose answer used each cell's, and the first ring
    // point whose answer is not known: those before it were all blocked. A
    // cell asked again sends the next search back to the first point that
    // used it; the points before answer as before.
    int16_t firstUser[kSide * kSide];
    // Probe 0, the goal, is checked afresh at every attempt, so the ring search starts at 1.
    int ringStart = 1;
    bool tracked = true;  // false once a ring point used a cell not remembered
    // The points a route search checks, the same at every attempt: the goal
    // (0) and the free-spot rings' (1 + ring x 8 + direction), each with the
    // cells it covers and whether it lies on the ground.
    static const int kProbes = 1 + 30 * 8;
    struct Probe {
        signed char known;  // -1 not yet
        bool onGround, onGrid;
        int16_t c0, c1, r0, r1;
    } probes[kProbes];

    void Remember(float x, float z) {
        if (!paths) return;
        const float size = static_cast<float>(paths->GetCellSize());
        const float column = std::floor(x / size), row = std::floor(z / size);
        // Coordinates far off, or NaN (which fails every comparison), leave remembers false, and
        // every later check then asks the grid directly.
        if (!(std::fabs(column) < 1.0e6f && std::fabs(row) < 1.0e6f)) return;
        column0 = static_cast<int>(column) - kSide / 2;
        row0 = static_cast<int>(row) - kSide / 2;
        std::memset(cells, 0, sizeof cells);
        // Every cell starts with no user. kProbes is larger than any probe, so the first real user
        // always replaces it.
        for (int16_t& user : firstUser) user = kProbes;
        for (Probe& probe : probes) probe.known = -1;
        ringStart = 1;
        tracked = true;
        remembers = true;
    }

    // The area came to the list or left it: the cells it could change are
    // asked again.
    void Forget(const AStarIgnoreArea& area) {
        // Areas on layers above the ones checked cannot change an answer.
        if (!remembers || area.typelayer < 0 || unsigned(area.typelayer) > top) return;
        // A ring point once used a cell outside the window, and that cell's change cannot be
        // traced, so the next search starts again from the first ring point.
        if (!tracked) ringStart = 1;
        const unsigned layer = unsigned(area.typelayer);
        // Written so that a NaN edge, which covers nothing, forgets nothing.
        const float x0 = std::max(area.startX, float(column0)), x1 = std::min(area.endX, float(column0 + kSide - 1));
        const float z0 = std::max(area.startZ, float(row0)), z1 = std::min(area.endZ, float(row0 + kSide - 1));
        if (!(x0 <= x1 && z0 <= z1)) return;
        // Edges round inward to whole cells. For example, with column0 7 and x from 10.5 to 14.2,
        // cells 4 to 7 of the window are asked again.
        const int c0 = int(std::ceil(x0)) - column0, c1 = int(std::floor(x1)) - column0;
        const int r0 = int(std::ceil(z0)) - row0, r1 = int(std::floor(z1)) - row0;
        for (int r = r0; r <= r1 && c0 <= c1; ++r)
            for (int c = c0; c <= c1; ++c) {
                // Off the grid nothing is asked; an empty or see-through byte
                // is passed over whatever covers it.
                const int column = column0 + c, row = row0 + r;
                if (column < 0 || row < 0 || column >= static_cast<int>(paths->GetWidth()) ||
                    row >= static_cast<int>(paths->GetHeight()))
                    continue;
                const unsigned char b = paths->GetLayerValue(row * static_cast<int>(paths->GetWidth()) + column, layer);
                if (b == PATH_VALUE_NONE || b == PATH_VALUE_TRANSPARENT) continue;
                const int at = r * kSide + c;
                cells[at] = 0;
                // The next search goes back to the earliest point whose answer used this cell.
                // Points before it still answer as before.
                ringStart = std::min(ringStart, int(firstUser[at]));
                firstUser[at] = kProbes;
            }
    }

    // Whether the cell holds a value, for the probe'th point (or -1).
    bool Holds(int column, int row, const AStarIgnoreAreaList* areas, int probe) {
        const int index = row * static_cast<int>(paths->GetWidth()) + column;
        // As unsigned values, negative offsets become very large, so one comparison checks both
        // ends of the window.
        const unsigned c = unsigned(column - column0), r = unsigned(row - row0);
        if (!remembers || c >= unsigned(kSide) || r >= unsigned(kSide)) {
            // A ring point's answer now rests on a cell Forget cannot see, which is why Forget
            // restarts the ring search in that case.
            if (probe > 0) tracked = false;
            return paths->CellHasEitherValue(index, top, value, other, areas, own);
        }
        const int at = int(r) * kSide + int(c);
        // Keeps the earliest ring point that used this cell. The goal (0) and plain checks (-1)
        // are not recorded.
        if (probe > 0 && probe < firstUser[at]) firstUser[at] = int16_t(probe);
        // The grid is asked only on the first query for a cell. After that the cached answer is
        // returned until Forget clears it.
        if (!cells[at]) cells[at] = paths->CellHasEitherValue(index, top, value, other, areas, own) ? 2 : 1;
        return cells[at] == 2;
    }
};

void EntityPathMover::PrepareFreeGround(FreeGround& ground) {
    ground.paths = GetPathFinder();
    zuBoundingVolume* bounds = GetBounds();
    if (ground.paths) {
        // The mover never stands in its own way. The free-spot search asks
        // this hundreds of times a search from the same place: the area is
        // made again only when the bounds or the grid differ.
        ground.own = m_MoverBlocksArea && bounds ? &OwnArea(*bounds, ground.paths) : nullptr;
        // Each point is tested over a square one cell across, centred on it.
        ground.half = static_cast<float>(ground.paths->GetCellSize()) * 0.5f;
        // Layers 0 through top are checked.
        ground.top = ground.paths->GetLayerCount() - 1;
        ground.value = PATH_VALUE_BLOCKED;
        ground.other = m_BigEntity ? PATH_VALUE_BLOCKED_BIG : PATH_VALUE_BLOCKED;
    }
    ground.terrain = m_World ? m_World->GetTerrain() : nullptr;
}

// Ring points sit at the same places at every attempt, so a remembered probe works out its cell
// range and terrain test once.
bool EntityPathMover::IsGroundFree(FreeGround& ground, float x, float z, const AStarIgnoreAreaList* areas,
                                   int probe) {
    if (probe >= 0 && ground.remembers) {
        FreeGround::Probe& known = ground.probes[probe];
        if (known.known < 0) {
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            const float h = ground.half;
            known.onGrid = ground.paths && ground.paths->AreaCells(x - h, z - h, x + h, z + h, c0, c1, r0, r1);
            known.c0 = int16_t(c0), known.c1 = int16_t(c1), known.r0 = int16_t(r0), known.r1 = int16_t(r1);
            zuTerrain* terrain = ground.terrain;
            known.onGround =
                !(terrain && (x < 0.0f || x > terrain->GetWidth() || z < 0.0f || z > terrain->GetLength()));
            known.known = 1;
        }
        // The terrain test comes first here, so points off the terrain never record themselves as
        // users of any cell.
        if (!known.onGround) return false;
        if (known.onGrid)
            for (int row = known.r0; row <= known.r1; ++row)
                for (int column = known.c0; column <= known.c1; ++column)
                    if (ground.Holds(column, row, areas, probe)) return false;
        return true;
    }
    bool free = true;
    int c0, c1, r0, r1;
    const float h = ground.half;
    // Without a grid only the terrain bounds decide. Without terrain every point counts as on the
    // ground.
    if (ground.paths && ground.paths->AreaCells(x - h, z - h, x + h, z + h, c0, c1, r0, r1)) {
        for (int row = r0; row <= r1 && free; ++row)
            for (int column = c0; column <= c1 && free; ++column) free = !ground.Holds(column, row, areas, -1);
    }
    if (zuTerrain* terrain = ground.terrain) {
        if (x < 0.0f || x > terrain->GetWidth() || z < 0.0f || z > terrain->GetLength()) free = false;
    }
    return free;
}

bool EntityPathMover::IsPositionFree(float x, float z, AStarIgnoreAreaList* areas) {
    // A fresh FreeGround on which Remember is never called, so every cell query goes to the grid.
    FreeGround ground;
    PrepareFreeGround(ground);
    return IsGroundFree(ground, x, z, areas, -1);
}

const AStarIgnoreArea& EntityPathMover::OwnArea(const zuBoundingVolume& bounds, const zuAStarPathManager* paths) {
    const float key[4] = {bounds.min[0], bounds.min[2], bounds.max[0], bounds.max[2]};
    // The bounds are compared bytewise, so any change in their bits builds a new area. The
    // returned reference stays valid until a call that rebuilds it.
    if (!m_OwnArea || m_OwnAreaGrid != paths || m_OwnAreaCellSize != paths->GetCellSize() ||
        std::memcmp(key, m_OwnAreaKey, sizeof key) != 0) {
        m_OwnArea = std::make_unique<AStarIgnoreArea>(key[0], key[1], key[2], key[3], kFootprintLayer, true, paths, 2);
        m_OwnAreaGrid = paths;
        m_OwnAreaCellSize = paths->GetCellSize();
        std::memcpy(m_OwnAreaKey, key, sizeof key);
    }
    return *m_OwnArea;
}

D3DXVECTOR2 EntityPathMover::FindFreeSpot(float x, float z, AStarIgnoreAreaList* areas) {
    return SearchFreeSpot(x, z, areas, nullptr);
}

D3DXVECTOR2 EntityPathMover::SearchFreeSpot(float x, float z, AStarIgnoreAreaList* areas, FreeGround* ground) {
    if (!m_World) return D3DXVECTOR2(-1.0f, -1.0f);
    // The cosines are the sines two steps further on, a quarter turn. Direction 0 is (0, -1) in
    // (x, z) and direction 1 is roughly (-0.71, -0.71).
    if (!m_RingSin) {
        // Eight directions starting straight toward -z, turning toward -x.
        m_RingSin.reset(new float[8]);
        m_RingCos.reset(new float[8]);
        const float step = 6.28f / 8.0f;
        float angle = 3.14f;
        for (int i = 0; i < 8; ++i, angle += step) m_RingSin[i] = std::sin(angle);
        for (int i = 0; i < 8; ++i) m_RingCos[i] = m_RingSin[(i + 2) % 8];
    }
    zuAStarPathManager* paths = GetPathFinder();
    // Without a grid the spacing falls back to 4 units.
    const float cell = paths ? static_cast<float>(paths->GetCellSize()) : 4.0f;
    // Ring 1 lies half a cell out, and each ring adds half a cell: with cell 4 the rings run from
    // 2 to 60 units.
    float r = cell / 2.0f;
    // Points a remembered search already found blocked, with nothing they
    // used asked again since, are passed over.
    const int start = ground && ground->remembers ? ground->ringStart : 1;
    for (int ring = 1; ring <= 30; ++ring, r += cell / 2.0f) {
        // The continue still steps the radius, so skipped rings keep their spacing. With a start
        // of 20, rings 1 and 2 (probes 1 to 16) are skipped, and ring 3 begins at probe 17,
        // skipping 17 to 19.
        if (ring * 8 < start) continue;
        for (int i = 0; i < 8; ++i) {
            const int probe = ring * 8 - 7 + i;
            if (probe < start) continue;
            const float cx = x + r * m_RingSin[i], cz = z + r * m_RingCos[i];
            if (ground ? IsGroundFree(*ground, cx, cz, areas, probe) : IsPositionFree(cx, cz, areas)) {
                // Every earlier point was blocked, so the next attempt begins at this one unless
                // Forget lowers the start.
                if (ground) ground->ringStart = probe;
                return D3DXVECTOR2(cx, cz);
            }
        }
    }
    // Everything was blocked. The next attempt returns at once unless Forget lowers the start.
    if (ground) ground->ringStart = FreeGround::kProbes;
    return D3DXVECTOR2(-1.0f, -1.0f);
}

// ---- planning ---------------------------------------------------------------

EntityPath* EntityPathMover::FindPath(const D3DXVECTOR3& from, const D3DXVECTOR3& to, AStarIgnoreAreaList* areas,
                                      bool bigEntity) {
    zuAStarPathManager* paths = GetPathFinder();
    if (!m_World || !paths) return nullptr;
    AStarIgnoreAreaList temporary;
    // Without a caller's list, a local list carries the widening areas, and they are deleted
    // before returning.
    AStarIgnoreAreaList& list = areas ? *areas : temporary;
    EntityPath* path = nullptr;
    bool widened = false;
    const float cell = static_cast<float>(paths->GetCellSize());
    FreeGround ground;
    PrepareFreeGround(ground);
    // The search is centred on the goal, so the goal and the ring points keep their cells across
    // attempts.
    ground.Remember(to.x, to.z);
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (IsGroundFree(ground, to.x, to.z, &list, 0)) {
            path = paths->FindPath(from, to, &list, bigEntity);
        } else {
            const D3DXVECTOR2 spot = SearchFreeSpot(to.x, to.z, &list, &ground);
            // Neither the goal nor any ring point is free, so no attempt can succeed.
            if (spot.x == -1.0f && spot.y == -1.0f) break;
            path = paths->FindPath(from, D3DXVECTOR3(spot.x, 0.0f, spot.y), &list, bigEntity);
        }
        if (path) break;
        // Whatever hems the mover in where it stands is looked through, in a
        // wider square at every attempt.
        if (widened) {
            // Forget runs before the delete because it reads the areas. The cells they covered are
            // asked again.
            for (size_t i = list.size() - 2; i < list.size(); ++i) ground.Forget(*list[i]);
            DropLastTwo(list);
        }
        // The square's half-width grows by one cell per attempt: 1 cell after the first failure, 5
        // after the fifth. The pair added after the fifth failure is used by no search and is
        // dropped below.
        const float w = cell * static_cast<float>(attempt + 1);
        const D3DXVECTOR3 p = GetPosition();
        list.push_back(new AStarIgnoreArea(p.x - w, p.z - w, p.x + w, p.z + w, 2, true, paths, 2));
        list.push_back(new AStarIgnoreArea(p.x - w, p.z - w, p.x + w, p.z + w, 3, true, paths, 2));
        ground.Forget(*list[list.size() - 2]);
        ground.Forget(*list[list.size() - 1]);
        widened = true;
    }
    if (path && path->GetNodeCount() > 1) {
        // Standing between the first two nodes already: no going back to the first.
        const D3DXVECTOR3 p = GetPosition();
        D3DXVECTOR3 toFirst = p - path->GetNode(0).position, toSecond = p - path->GetNode(1).position;
        toFirst.y = toSecond.y = 0.0f;
        D3DXVec3Normalize(&toFirst, &toFirst);
        D3DXVec3Normalize(&toSecond, &toSecond);
        // The two directions point opposite ways only when the mover lies between the nodes. For
        // example, with nodes at x 0 and 10 and the mover at 4, the dot product is -1 and node 0
        // goes. At x -2 it is 1 and node 0 stays.
        if (D3DXVec3Dot(&toFirst, &toSecond) < 0.0f) path->RemoveNode(0);
    }
    if (!path && widened) DropLastTwo(list);
    for (AStarIgnoreArea* area : temporary) delete area;
    return path;
}

// ---- per frame --------------------------------------------------------------

bool EntityPathMover::IsNodeReached(const D3DXVECTOR3& node) {
    zuBoundingVolume* bounds = GetBounds();
    D3DXVECTOR3 point = node;
    // The node takes the bounds' middle height, so the box test does not fail on the node's y.
    if (bounds) point.y = (bounds->min[1] + bounds->max[1]) * 0.5f;
    switch (m_HitNodeMethod) {
    case HIT_NODE_FOOTPRINT: {
        if (!bounds) return false;
        D3DXVECTOR3 corners[4];
        BottomCorners(*bounds, corners);
        return PointInPolygonXZ(corners, 4, point);
    }
    case HIT_NODE_BOX: {
        if (!bounds) return false;
        const float p[3] = {point.x, point.y, point.z};
        return PointInBox(p, bounds->min, bounds->max);
    }
    case HIT_NODE_CELL: {
        zuAStarPathManager* paths = GetPathFinder();
        if (!paths) return false;
        const float h = static_cast<float>(paths->GetCellSize()) * 0.5f;
        const D3DXVECTOR3 p = GetPosition();
        return point.x >= p.x - h && point.x <= p.x + h && point.z >= p.z - h && point.z <= p.z + h;
    }
    // An unknown method never reaches a node, so the mover keeps steering at it.
    default: return false;
    }
}

void EntityPathMover::Update(float seconds) {
    // The mover's own footprint is lifted so its look-ahead and any replanning do not see it as
    // blocked ground. It is written back at the new place at the end.
    MarkFootprint(0);
    const float t = seconds * GetMoverGameSpeed();
    // A route with no nodes is dropped here, so the GetNode calls below always have a node.
    if (m_Path && m_Path->GetNodeCount() == 0) ClearPath();  // nothing to follow
    if (m_Path) {
        const int count = m_Path->GetNodeCount();
        if (m_CurrentNode < 0) m_CurrentNode = 0;
        if (m_CurrentNode >= count) m_CurrentNode = count - 1;
        bool arrived = false;
        if (IsNodeReached(m_Path->GetNode(m_CurrentNode).position)) {
            if (m_CurrentNode == count - 1) {
                ClearPath();
                arrived = true;
            } else {
                // Only one node is passed per frame. Steering then aims at the next one.
                ++m_CurrentNode;
            }
        }
        if (!arrived) {
            const D3DXVECTOR3 node = m_Path->GetNode(m_CurrentNode).position;
            const D3DXVECTOR3 position = GetPosition();
            m_DirectionVector = node - position;
            D3DXQUATERNION rotation;
            // A yaw of atan2(x, z) is 0 for a node straight along +z.
            D3DXQuaternionRotationYawPitchRoll(&rotation, std::atan2(m_DirectionVector.x, m_DirectionVector.z),
                                               0.0f, 0.0f);
            TurnTo(rotation);
            SetSpeed(m_MoveSpeed);

            // Slow down to land on the node rather than past it.
            const D3DXVECTOR3 facing = Facing(m_ForwardAxis, rotation);
            const float stepLength = HorizontalLength(facing * (m_MoveSpeed * t));
            const float distance = HorizontalLength(m_DirectionVector);
            // For example, move speed 20 and t 0.05 make a step of 1. A node 0.4 away gives speed
            // 8. With t 0 the step is 0, the test is false, and nothing is divided by zero.
            if (distance < stepLength) SetSpeed(m_MoveSpeed * (distance / stepLength));

            // Where the mover will stand after this step.
            D3DXVECTOR3 corners[4];
            bool haveCorners = true;
            zuAStarPathManager* paths = GetPathFinder();
            if (m_HitNodeMethod == HIT_NODE_CELL && paths) {
                const float h = static_cast<float>(paths->GetCellSize()) * 0.5f;
                corners[0] = D3DXVECTOR3(position.x - h, position.y, position.z - h);
                corners[1] = D3DXVECTOR3(position.x + h, position.y, position.z - h);
                corners[2] = D3DXVECTOR3(position.x + h, position.y, position.z + h);
                corners[3] = D3DXVECTOR3(position.x - h, position.y, position.z + h);
            } else if (zuBoundingVolume* bounds = GetBounds()) {
                BottomCorners(*bounds, corners);
            } else {
                haveCorners = false;
            }
            if (haveCorners) {
                // The step uses m_Speed as possibly cut above, along the target facing rather than
                // the current one.
                const D3DXVECTOR3 ahead = facing * (m_Speed * t);
                for (D3DXVECTOR3& corner : corners) {
                    // The corners are scaled about the mover's position before they are moved
                    // ahead.
                    if (m_FootprintScale != 1.0f) corner = position + (corner - position) * m_FootprintScale;
                    corner += ahead;
                }
            }
            if (m_Replanned) {
                // The frame after a replan skips the test once, so a replan happens at most every
                // other frame.
                m_Replanned = false;
            } else if (paths && haveCorners &&
                       paths->PolygonHasValue(m_Layer, corners, 4, PATH_VALUE_BLOCKED, &m_IgnoreAreas)) {
                m_Replanned = true;
                m_GoalPosition = m_Path->GetGoal();
                // The same goal is kept, but a taken goal moves to the nearest free ring point
                // when one exists.
                if (!IsPositionFree(m_GoalPosition.x, m_GoalPosition.z, nullptr)) {
                    const D3DXVECTOR2 spot = FindFreeSpot(m_GoalPosition.x, m_GoalPosition.z, nullptr);
                    if (!(spot.x == -1.0f && spot.y == -1.0f)) {
                        m_GoalPosition.x = spot.x;
                        m_GoalPosition.z = spot.y;
                    }
                }
                ClearPath();
                // MoveTo writes the footprint at the current position, and the final MarkFootprint
                // below writes it again where the mover ends up.
                MoveTo(m_GoalPosition.x, m_GoalPosition.z);
            }
        }
    }
    // The raw seconds are passed on, since the base mover applies the game speed itself.
    EntityMover::Update(seconds);
    MarkFootprint(2);
}

// ---- saved state ------------------------------------------------------------

void EntityPathMover::SaveState(TiXmlElement* element) {
    if (!element) return;
    GameEntity::SaveState(element);
    // Each ignore area becomes its own child element, and LoadState reads them back in the same
    // order.
    for (AStarIgnoreArea* area : m_IgnoreAreas) area->Save(zuFileIO::AddElement(element, "AStarIgnoreArea"));
    if (m_Path) m_Path->Save(zuFileIO::AddElement(element, "EntityPath"));
    zuFileIO::WriteBoolElement(element, "bigentity", m_BigEntity);
    zuFileIO::WriteBoolElement(element, "blocksarea", m_MoverBlocksArea);
    zuFileIO::WriteBoolElement(element, "oobbfootprint", m_OrientedFootprint);
    zuFileIO::WriteIntElement(element, "hitnodemethod", m_HitNodeMethod);
    zuFileIO::WriteIntElement(element, "originalhitnodemethod", m_OriginalHitNodeMethod);
    zuFileIO::WriteFloatElement(element, "movespeed", m_MoveSpeed);
    zuFileIO::WriteFloatElement(element, "resizeboundingbox", m_FootprintScale);
    zuFileIO::WriteIntElement(element, "layer", m_Layer);
    zuFileIO::WriteVectorElement(element, "directionVector", m_DirectionVector);
    zuFileIO::WriteIntElement(element, "currentnode", m_CurrentNode);
    zuFileIO::WriteVectorElement(element, "GoalPosition", m_GoalPosition);
}

void EntityPathMover::LoadState(TiXmlElement* element) {
    if (!element) return;
    GameEntity::LoadState(element);
    for (TiXmlElement* saved = element->FirstChildElement("AStarIgnoreArea"); saved;
         saved = saved->NextSiblingElement("AStarIgnoreArea")) {
        AStarIgnoreArea* area = new AStarIgnoreArea();
        area->Load(saved);
        // Loaded areas are added to those already in the list, and the mover owns them.
        m_IgnoreAreas.push_back(area);
    }
    if (TiXmlElement* saved = element->FirstChildElement("EntityPath")) {
        EntityPath* path = new EntityPath();
        path->Load(saved);
        // The held route is replaced only when the element contains a saved one.
        delete m_Path;
        m_Path = path;
    }
    zuFileIO::ReadBoolChild("bigentity", element, m_BigEntity);
    zuFileIO::ReadBoolChild("blocksarea", element, m_MoverBlocksArea);
    zuFileIO::ReadBoolChild("oobbfootprint", element, m_OrientedFootprint);
    zuFileIO::ReadIntChild("hitnodemethod", element, m_HitNodeMethod);
    zuFileIO::ReadIntChild("originalhitnodemethod", element, m_OriginalHitNodeMethod);
    zuFileIO::ReadFloatChild("movespeed", element, m_MoveSpeed);
    zuFileIO::ReadFloatChild("resizeboundingbox", element, m_FootprintScale);
    int layer = m_Layer;
    // A layer outside 0 to 255 is not accepted, and the old layer stays.
    if (zuFileIO::ReadIntChild("layer", element, layer) && layer >= 0 && layer < 256)
        m_Layer = static_cast<unsigned char>(layer);
    // Passes the loaded flag on to GameEntity as well.
    SetBigEntity(m_BigEntity);
    zuFileIO::ReadIntChild("currentnode", element, m_CurrentNode);
    zuFileIO::ReadVectorChild("directionVector", element, m_DirectionVector);
    zuFileIO::ReadVectorChild("GoalPosition", element, m_GoalPosition);
}
