/*
 * Indexes entities over the x/z plane in a tree whose nodes sit depth-first in one array, each
 * node halving its parent's rectangle until a half would fall below the leaf size. Initialize must
 * run first; until then, every method that walks nodes does nothing. Insert and UpdateEntity file
 * an entity in the deepest node holding its footprint, remember its list position for removal, and
 * add it to per-kind lists for up to eight kinds indexed on demand. Render, QueryRay and QueryArea
 * walk down from the root, pruning children by frustum or rectangle. Their node boxes span the y
 * range every filed entity has reached.
 */
#include "terrain/QuadTree.h"

#include "framework/Line.h"
#include "framework/Log.h"
#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "platform/win32/Win32.h"
#include "terrain/CollideInfo.h"
#include "world/Entity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Signed distance for a normalised plane; positive means inside.
float PlaneDistance(const float plane[4], const D3DXVECTOR3& p) {
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// 0 outside a plane, 1 inside all, 2 crossing a plane.
int ClassifySphere(const float planes[6][4], const D3DXVECTOR3& centre, float radius) {
    // Example with radius 2: a distance of -2 from any plane returns 0 at once, while a distance
    // of 1 marks the sphere as crossing but keeps checking the remaining planes.
    int result = 1;
    for (int p = 0; p < 6; ++p) {
        const float distance = PlaneDistance(planes[p], centre);
        if (distance <= -radius) return 0;
        if (distance < radius) result = 2;
    }
    return result;
}

// True when all eight corners lie outside (on or behind) one plane.
bool CornersOutside(const float planes[6][4], const D3DXVECTOR3* corners) {
    // A box that lies outside only by straddling two different planes is kept, so this test can
    // keep some boxes that are wholly outside.
    for (int p = 0; p < 6; ++p) {
        int outside = 0;
        for (int i = 0; i < 8; ++i)
            if (PlaneDistance(planes[p], corners[i]) <= 0.0f) ++outside;
        if (outside == 8) return true;
    }
    return false;
}

}  // namespace

zuQuadTree::zuQuadTree() = default;

// The node array is owned here; the entities in it are not.
zuQuadTree::~zuQuadTree() { delete[] m_Nodes; }

const zuQuadTreeNode* zuQuadTree::GetNode(int index) const {
    return index >= 0 && index < m_NodeCount ? &m_Nodes[index] : nullptr;
}

// Counts the nodes below the root, one level for each halving that stays at or above the leaf
// size. Example: 64 by 32 with leaf 8 halves to 32 by 16, then 16 by 8, and stops at 8 by 4. That
// gives 4 + 16 + 64 = 84, so Initialize allocates 85 nodes.
int zuQuadTree::CountNodes(float width, float length, float minLeafSize) const {
    const float halfX = width * 0.5f, halfZ = length * 0.5f;
    if (minLeafSize > halfX || minLeafSize > halfZ) return 0;
    return 4 + 4 * CountNodes(halfX, halfZ, minLeafSize);
}

// Uses the same stopping rule as CountNodes, so the array is filled exactly. next numbers the
// children depth-first. Bit 0 of s picks the high-x half and bit 1 the high-z half.
void zuQuadTree::Build(int node, int& next, float minLeafSize) {
    const float halfX = (m_Nodes[node].maxX - m_Nodes[node].minX) * 0.5f;
    const float halfZ = (m_Nodes[node].maxZ - m_Nodes[node].minZ) * 0.5f;
    if (minLeafSize > halfX || minLeafSize > halfZ) return;
    for (int s = 0; s < 4; ++s) {
        const int child = next++;
        m_Nodes[node].children[s] = child;
        zuQuadTreeNode& c = m_Nodes[child];
        c.parent = node;
        c.minX = m_Nodes[node].minX + ((s & 1) ? halfX : 0.0f);
        c.minZ = m_Nodes[node].minZ + ((s & 2) ? halfZ : 0.0f);
        c.maxX = c.minX + halfX;
        c.maxZ = c.minZ + halfZ;
        Build(child, next, minLeafSize);
    }
}

void zuQuadTree::Initialize(float width, float length, float minLeafSize) {
    // Halving a negative, endless or NaN size never gets below the leaf size.
    if (!(width > 0.0f) || !(length > 0.0f) || !std::isfinite(width) || !std::isfinite(length)) {
        g_Log.Log("[zuQuadTree::Initialize] Error: A terrain of %g x %g has no quadtree; the sizes must be above 0.",
                  width, length);
        return;
    }
    // The timer is read before building and again after, and only the second reading is reported.
    zuTimer(zuTimerCommand::GetElapsedTime);
    // The old tree and its filing records are dropped, so entities must be inserted again.
    delete[] m_Nodes;
    m_Nodes = nullptr;
    m_NodeCount = 0;
    m_Filed.clear();
    // A leaf size of zero or less (or a NaN) would never stop the division.
    if (!(minLeafSize > 0.0f)) minLeafSize = width > length ? width : length;

    const int count = 1 + CountNodes(width, length, minLeafSize);
    m_Nodes = new zuQuadTreeNode[count];
    m_NodeCount = count;
    const std::string usage = "[zuQuadTree::Initialize] Quadtree nodes are using " +
                              std::to_string(size_t(count) * sizeof(zuQuadTreeNode)) + " bytes";
    OutputDebugStringA(usage.c_str());

    m_Nodes[0].maxX = width;
    m_Nodes[0].maxZ = length;
    int next = 1;
    Build(0, next, minLeafSize);
    // Gives each node one empty list per kind already indexed, so ofKind positions match
    // m_IndexedKinds.
    for (int node = 0; node < count; ++node) m_Nodes[node].ofKind.assign(m_IndexedKinds.size(), {});
    const std::string took = "Quadtree inited in: " + std::to_string(zuTimer(zuTimerCommand::GetElapsedTime));
    OutputDebugStringA(took.c_str());
}

bool RectsOverlap(const zuRect2D& a, const zuRect2D& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

namespace {
// Inclusive on all sides: a footprint touching a node's edge still fits it.
bool NodeHolds(const zuQuadTreeNode& n, const zuRect2D& footprint) {
    return footprint.minX >= n.minX && footprint.maxX <= n.maxX && footprint.minZ >= n.minZ &&
           footprint.maxZ <= n.maxZ;
}
}  // namespace

// A footprint reaching outside the terrain is filed in the root.
int zuQuadTree::FindNode(const zuRect2D& footprint) const {
    if (!NodeHolds(m_Nodes[0], footprint)) return 0;
    return Descend(0, footprint);
}

// Takes the first child, in order 0 to 3, that holds the footprint, and stops at a leaf or where
// no child holds it.
int zuQuadTree::Descend(int node, const zuRect2D& footprint) const {
    for (;;) {
        const zuQuadTreeNode& n = m_Nodes[node];
        if (n.IsLeaf()) return node;
        int found = -1;
        for (int s = 0; s < 4 && found < 0; ++s)
            if (n.children[s] > 0 && NodeHolds(m_Nodes[n.children[s]], footprint)) found = n.children[s];
        if (found < 0) return node;
        node = found;
    }
}

// A node's children meet only along their edges (each shared edge is made
// by the same sum on both sides), so a footprint of some width and depth
// fits in at most one child of a node. When the node an entity was in and
// every node above it still hold its footprint, the walk from the root thus
// passes through that node: it goes on from there, without the levels above.
int zuQuadTree::FindNodeFrom(int start, const zuRect2D& footprint) const {
    // A footprint with no width or depth can lie on an edge that two children share, where the
    // walk from the root picks the lower child; starting elsewhere could pick the other one.
    if (!(footprint.minX < footprint.maxX && footprint.minZ < footprint.maxZ)) return FindNode(footprint);
    // The loop ends past the root, whose parent is -1.
    for (int up = start; up >= 0; up = m_Nodes[up].parent)
        if (!NodeHolds(m_Nodes[up], footprint)) return FindNode(footprint);
    return Descend(start, footprint);
}

// The y range only grows. Removing or lowering an entity never narrows it, which keeps node boxes
// enclosing every entity ever filed.
void zuQuadTree::Widen(zuEntity* entity) {
    const zuBoundingVolume* bounds = entity->GetBounds();
    if (!bounds) return;
    if (bounds->min[1] < m_MinY) m_MinY = bounds->min[1];
    if (bounds->max[1] > m_MaxY) m_MaxY = bounds->max[1];
}

// An entity without bounds is filed in the root.
void zuQuadTree::Insert(zuEntity* entity) {
    if (!entity || !m_Nodes) return;
    int node = 0;
    if (const zuBoundingVolume* bounds = entity->GetBounds()) {
        node = FindNode(zuRect2D(*bounds));
        Widen(entity);
    }
    File(node, entity);
    entity->SetQuadTreeNode(node);
}

void zuQuadTree::File(int node, zuEntity* entity) {
    std::list<zuEntity*>& list = m_Nodes[node].entities;
    list.push_back(entity);
    // An entity filed twice is found by its first place, as a walk finds it.
    m_Filed.emplace(entity, Filed{node, std::prev(list.end())});
    // Kind lists are appended in the same order as entities, which keeps them in the order the
    // node's list has.
    FileKinds(node, entity);
}

// The fast path erases by the stored iterator when the record names the entity's current node.
// Otherwise the node's list is scanned.
void zuQuadTree::Remove(zuEntity* entity) {
    if (!entity || !m_Nodes) return;
    const int node = entity->GetQuadTreeNode();
    if (node < 0 || node >= m_NodeCount) return;
    std::list<zuEntity*>& list = m_Nodes[node].entities;
    const auto filed = m_Filed.find(entity);
    if (filed != m_Filed.end() && filed->second.node == node) {
        list.erase(filed->second.at);
        m_Filed.erase(filed);
        UnfileKinds(node, entity);
        entity->SetQuadTreeNode(-1);
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == entity) {
            list.erase(it);
            UnfileKinds(node, entity);
            entity->SetQuadTreeNode(-1);
            return;
        }
    }
}

// The entity must already be filed; one at node -1 or out of range is ignored. It moves only when
// its node changes, but its y extent is always widened.
void zuQuadTree::UpdateEntity(zuEntity* entity) {
    if (!entity || !m_Nodes) return;
    const int old = entity->GetQuadTreeNode();
    if (old < 0 || old >= m_NodeCount) return;
    const zuBoundingVolume* bounds = entity->GetBounds();
    const int node = bounds ? FindNodeFrom(old, zuRect2D(*bounds)) : 0;
    if (node != old) {
        Remove(entity);
        File(node, entity);
    }
    Widen(entity);
    entity->SetQuadTreeNode(node);
}

// Rebuilds the whole node's kind lists from its entity list, so their order stays that of the
// entities.
void zuQuadTree::KindsChanged(zuEntity* entity) {
    if (!entity || !m_Nodes || m_IndexedKinds.empty()) return;
    const int node = entity->GetQuadTreeNode();
    if (node >= 0 && node < m_NodeCount) RebuildKinds(node);
}

void zuQuadTree::FileKinds(int node, zuEntity* entity) {
    zuQuadTreeNode& n = m_Nodes[node];
    for (size_t i = 0; i < m_IndexedKinds.size(); ++i)
        if (entity->HasKind(m_IndexedKinds[i])) n.ofKind[i].push_back(entity);
}

// Removes one occurrence from each kind list.
void zuQuadTree::UnfileKinds(int node, zuEntity* entity) {
    for (std::vector<zuEntity*>& list : m_Nodes[node].ofKind) {
        const auto it = std::find(list.begin(), list.end(), entity);
        if (it != list.end()) list.erase(it);
    }
}

void zuQuadTree::RebuildKinds(int node) {
    zuQuadTreeNode& n = m_Nodes[node];
    n.ofKind.assign(m_IndexedKinds.size(), {});
    for (zuEntity* entity : n.entities) FileKinds(node, entity);
}

// At most eight kinds are indexed. Indexing a new kind rebuilds every node's lists once, at a cost
// in proportion to all filed entities.
int zuQuadTree::KindIndex(int kind) {
    for (size_t i = 0; i < m_IndexedKinds.size(); ++i)
        if (m_IndexedKinds[i] == kind) return static_cast<int>(i);
    constexpr size_t kMostKinds = 8;
    if (m_IndexedKinds.size() >= kMostKinds) return -1;
    m_IndexedKinds.push_back(kind);
    for (int node = 0; node < m_NodeCount; ++node) RebuildKinds(node);
    return static_cast<int>(m_IndexedKinds.size()) - 1;
}

// The node's box spans the whole y range of filed entities.
bool zuQuadTree::BoxOutside(int node) const {
    const zuQuadTreeNode& n = m_Nodes[node];
    D3DXVECTOR3 corners[8];
    BuildBoxCorners(D3DXVECTOR3(n.minX, m_MinY, n.minZ), D3DXVECTOR3(n.maxX, m_MaxY, n.maxZ), corners);
    return CornersOutside(m_Frustum, corners);
}

// The drawn flag is cleared first, so hidden or culled entities report not drawn. Entities without
// bounds are always drawn. The box corners are tested only when the sphere crosses a plane, and
// children are entered only when their boxes are not wholly outside.
void zuQuadTree::Visit(int node) {
    for (zuEntity* entity : m_Nodes[node].entities) {
        entity->SetDrawn(false);
        if (!entity->IsVisible()) continue;
        if (const zuBoundingVolume* bounds = entity->GetBounds()) {
            const D3DXVECTOR3 centre(bounds->centre[0], bounds->centre[1], bounds->centre[2]);
            const int side = ClassifySphere(m_Frustum, centre, bounds->radius);
            if (side == 0) continue;
            if (side == 2) {
                D3DXVECTOR3 corners[8];
                for (int i = 0; i < 8; ++i)
                    corners[i] = D3DXVECTOR3(bounds->corners[i][0], bounds->corners[i][1], bounds->corners[i][2]);
                if (CornersOutside(m_Frustum, corners)) continue;
            }
        }
        if (entity->IsDrawLate()) m_LateDraws.push_back(entity);
        else entity->Render(0);
        entity->SetDrawn(true);
    }
    for (int child : m_Nodes[node].children)
        if (child > 0 && !BoxOutside(child)) Visit(child);
}

void zuQuadTree::CopyFrustum() {
    const zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    const D3DXPLANE* planes = manager ? manager->GetFrustumPlanes() : nullptr;
    for (int p = 0; p < 6; ++p) {
        const float copy[4] = {planes ? planes[p].a : 0.0f, planes ? planes[p].b : 0.0f, planes ? planes[p].c : 0.0f,
                               planes ? planes[p].d : 0.0f};
        // No manager, or a view not yet set up (a plane of zeros): the plane
        // lets everything through instead of shutting everything out.
        const bool empty = copy[0] == 0.0f && copy[1] == 0.0f && copy[2] == 0.0f && copy[3] == 0.0f;
        // An empty plane becomes (0, 0, 0, 1), which gives a distance of 1 at every point, so
        // nothing lies outside it.
        for (int i = 0; i < 4; ++i) m_Frustum[p][i] = empty ? (i == 3 ? 1.0f : 0.0f) : copy[i];
    }
}

// Entities are drawn during the walk, then the transparent queue is flushed, then late entities
// are drawn after it. The late list is cleared each frame.
void zuQuadTree::Render(unsigned char) {
    if (!m_Nodes) return;
    CopyFrustum();
    Visit(0);
    if (zuGraphicsManager* manager = zuGraphicsManager::GetInstance()) manager->FlushTransparentQueue();
    for (zuEntity* entity : m_LateDraws) entity->Render(0);
    m_LateDraws.clear();
}

// Every entity of an entered node is appended without an exact test. A child is entered when
// either end of the segment lies in its box or the segment meets it, and the child is marked red
// for the debug drawing.
void zuQuadTree::CollectRay(int node, const SLine& line, std::vector<zuEntity*>& out) {
    for (zuEntity* entity : m_Nodes[node].entities) out.push_back(entity);
    for (int child : m_Nodes[node].children) {
        if (child <= 0) continue;
        zuQuadTreeNode& c = m_Nodes[child];
        const D3DXVECTOR3 minimum(c.minX, m_MinY, c.minZ), maximum(c.maxX, m_MaxY, c.maxZ);
        if (PointInBox(line.start, minimum, maximum) || PointInBox(line.end, minimum, maximum) ||
            RayIntersectBoxCorners(minimum, maximum, line, nullptr)) {
            c.debugColor = zuColor(1.0f, 0.0f, 0.0f, 1.0f);
            CollectRay(child, line, out);
        }
    }
}

void zuQuadTree::QueryRay(const D3DXVECTOR3& start, const D3DXVECTOR3& end, std::vector<zuEntity*>& out) {
    if (!m_Nodes) return;
    const SLine line(start.x, start.y, start.z, end.x, end.y, end.z);
    // out is appended to, not cleared.
    CollectRay(0, line, out);
}

// With out null, this is an existence test that returns at the first match. Children whose
// rectangles miss the area are skipped, and each entity is tested against the area by its own
// footprint.
bool zuQuadTree::CollectArea(int node, zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out,
                             int kind) {
    bool found = false;
    for (zuEntity* entity : m_Nodes[node].entities) {
        if (entity == excluded || !entity->IsVisible() || (kind >= 0 && !entity->HasKind(kind))) continue;
        const zuBoundingVolume* bounds = entity->GetBounds();
        if (!bounds || !RectsOverlap(zuRect2D(*bounds), area)) continue;
        if (!out) return true;
        out->push_back(entity);
        found = true;
    }
    const zuQuadTreeNode& n = m_Nodes[node];
    if (n.IsLeaf()) return found;
    for (int child : n.children) {
        if (child <= 0) continue;
        const zuQuadTreeNode& c = m_Nodes[child];
        if (!RectsOverlap(zuRect2D(c.minX, c.minZ, c.maxX, c.maxZ), area)) continue;
        if (CollectArea(child, excluded, area, out, kind)) {
            if (!out) return true;
            found = true;
        }
    }
    return found;
}

bool zuQuadTree::CollectAreaOfKind(int node, zuEntity* excluded, const zuRect2D& area,
                                   std::vector<zuEntity*>* out, int index) {
    bool found = false;
    const zuQuadTreeNode& n = m_Nodes[node];
    const int kind = m_IndexedKinds[index];
    for (zuEntity* entity : n.ofKind[index]) {
        // The kind is checked again, since an entity may have lost it without KindsChanged being
        // called.
        if (entity == excluded || !entity->IsVisible() || !entity->HasKind(kind)) continue;
        const zuBoundingVolume* bounds = entity->GetBounds();
        if (!bounds || !RectsOverlap(zuRect2D(*bounds), area)) continue;
        if (!out) return true;
        out->push_back(entity);
        found = true;
    }
    if (n.IsLeaf()) return found;
    for (int child : n.children) {
        if (child <= 0) continue;
        const zuQuadTreeNode& c = m_Nodes[child];
        if (!RectsOverlap(zuRect2D(c.minX, c.minZ, c.maxX, c.maxZ), area)) continue;
        if (CollectAreaOfKind(child, excluded, area, out, index)) {
            if (!out) return true;
            found = true;
        }
    }
    return found;
}

bool zuQuadTree::QueryArea(zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out, int kind) {
    if (!m_Nodes) return false;
    // Kinds from 0 to 63 are indexed while there is room. Others, such as 70, or any kind once
    // eight are indexed, get index -1 and take the full walk with the kind test per entity.
    const int index = kind >= 0 && kind < 64 ? KindIndex(kind) : -1;
    if (index >= 0) return CollectAreaOfKind(0, excluded, area, out, index);
    return CollectArea(0, excluded, area, out, kind);
}

bool zuQuadTree::QueryOverlapping(zuEntity* entity, std::vector<zuEntity*>* out) {
    if (!entity) return false;
    const zuBoundingVolume* bounds = entity->GetBounds();
    if (!bounds) return false;
    // The entity itself is excluded from its own overlaps.
    return QueryArea(entity, zuRect2D(*bounds), out);
}

void zuQuadTree::ToggleExtraDebugFlags() {
    for (uint8_t& flag : m_ExtraDebugFlags) flag = !flag;
}

void zuQuadTree::ToggleDebugDisplay() {
    // Steps from off to the first display, then to the second, then back to off. When both flags
    // are set, nothing changes.
    if (!m_DebugDisplay && !m_DebugDisplaySecond) m_DebugDisplay = 1;
    else if (m_DebugDisplay && !m_DebugDisplaySecond) m_DebugDisplay = 0, m_DebugDisplaySecond = 1;
    else if (!m_DebugDisplay && m_DebugDisplaySecond) m_DebugDisplaySecond = 0;
}
