/*
 * Keeps a key-ordered multimap of decal registrations. Visibility, handle, collision and picking
 * requests run over a key and the keys above it, and rebuilds run over every registered decal.
 * Every change to the map marks a cached rebuild list stale, and RebuildInArea remakes that list
 * only on its next call. Selection and drag are plain pointers: Forget clears them when a decal
 * goes away, and Clear leaves them as they are.
 */
#include "terrain/DraggableDecalManager.h"

#include "terrain/DraggableDecal.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <vector>

void zuDraggableDecalManager::Clear() {
    m_World = nullptr;
    m_Decals.clear();
    // The cached list keeps its old pointers until RebuildInArea sees this flag and remakes it.
    m_RebuildListStale = true;
}

void zuDraggableDecalManager::Add(int key, zuDraggableDecal* decal) {
    // The multimap keeps duplicates, so adding the same decal under the same key twice makes two
    // registrations; equal keys stay in the order they were added.
    m_Decals.emplace(key, decal);
    m_RebuildListStale = true;
}

void zuDraggableDecalManager::RemoveDecal(zuDraggableDecal* decal) {
    if (!decal) return;
    // Erases every registration of the decal under any key, so a decal held under two keys loses
    // both.
    for (auto it = m_Decals.begin(); it != m_Decals.end();) {
        if (it->second == decal) it = m_Decals.erase(it), m_RebuildListStale = true;
        else ++it;
    }
}

void zuDraggableDecalManager::RemoveFromGroup(int key, zuDraggableDecal* decal) {
    // Starting at lower_bound, the search runs on into higher keys: with key 1 absent and a
    // registration under 3, that one is erased.
    for (auto it = m_Decals.lower_bound(key); it != m_Decals.end(); ++it)
        if (!decal || it->second == decal) {
            m_Decals.erase(it);
            m_RebuildListStale = true;
            return;
        }
}

template <class F>
void zuDraggableDecalManager::ForGroupAndAbove(int key, F f) {
    // Found with find, not lower_bound: if the key itself has no registration nothing runs, even
    // when higher keys have some.
    auto first = m_Decals.find(key);
    if (first == m_Decals.end()) return;
    // A copy: a decal's call may change the registrations.
    std::vector<zuDraggableDecal*> decals;
    for (auto it = first; it != m_Decals.end(); ++it) decals.push_back(it->second);
    for (zuDraggableDecal* decal : decals) f(decal);
}

void zuDraggableDecalManager::ShowDecalGroup(bool visible, int key) {
    ForGroupAndAbove(key, [visible](zuDraggableDecal* d) { d->ShowDecal(visible); });
}

void zuDraggableDecalManager::ShowHandlesGroup(bool visible, int key) {
    ForGroupAndAbove(key, [visible](zuDraggableDecal* d) { d->ShowHandles(visible); });
}

void zuDraggableDecalManager::SetCollidableGroup(bool collidable, int key) {
    ForGroupAndAbove(key, [collidable](zuDraggableDecal* d) { d->SetCollidable(collidable); });
}

zuDraggableDecal* zuDraggableDecalManager::FindDecalAt(float x, float z, int key) {
    auto first = m_Decals.find(key);
    if (first == m_Decals.end()) return nullptr;
    // Map order is lower keys first, then registration order within a key, so the earliest match
    // wins.
    for (auto it = first; it != m_Decals.end(); ++it)
        if (it->second->IsSelectable() && it->second->ContainsPoint(x, z)) return it->second;
    return nullptr;
}

zuDraggableDecal* zuDraggableDecalManager::FindTopDecalAt(float x, float z, int key) {
    zuDraggableDecal* top = nullptr;
    // Unlike FindDecalAt this starts at lower_bound and keeps the last match, so a higher key
    // beats a lower one at the same point.
    for (auto it = m_Decals.lower_bound(key); it != m_Decals.end(); ++it)
        if (it->second->IsSelectable() && it->second->IsVisible() && it->second->ContainsPoint(x, z)) top = it->second;
    return top;
}

void zuDraggableDecalManager::SetSelected(zuDraggableDecal* decal) {
    // The old selection's handles are hidden even when the same decal is passed again; it then
    // gets them back only if it is visible.
    if (m_Selected) m_Selected->ShowHandles(false);
    m_Selected = decal;
    if (decal && decal->IsVisible()) decal->ShowHandles(true);
}

void zuDraggableDecalManager::SetDragTarget(zuDraggableDecal* decal, int handle) {
    m_Dragged = decal;
    m_DragHandle = handle;
    // A null decal or a negative handle leaves the mode as it was.
    if (decal && handle >= 0) SetMode(MODE_HANDLE);
}

void zuDraggableDecalManager::RebuildInArea(const D3DXVECTOR3* box) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!terrain || !box || terrain->GetCellSize() <= 0.0f) return;
    const float cell = terrain->GetCellSize();
    // Truncation toward zero gives the cell: with a cell size of 2, x = 5.9 gives column 2 and x =
    // -1.5 gives 0.
    const int x1 = int(box[0].x / cell), z1 = int(box[0].z / cell);
    const int x2 = int(box[1].x / cell), z2 = int(box[1].z / cell);
    // A rebuild from within a decal's own one walks a copy of its own.
    if (m_Rebuilding) {
        std::vector<zuDraggableDecal*> decals;
        for (auto& entry : m_Decals) decals.push_back(entry.second);
        for (zuDraggableDecal* decal : decals) decal->RebuildInRect(x1, z1, x2, z2);
        return;
    }
    // The list is remade only after a registration changed, so repeated rebuilds with no change
    // skip the copy.
    if (m_RebuildListStale) {
        m_RebuildList.clear();
        for (auto& entry : m_Decals) m_RebuildList.push_back(entry.second);
        m_RebuildListStale = false;
    }
    // Like the copy above, the list stays as it was while the decals rebuild,
    // even when one of them changes the registrations.
    m_Rebuilding = true;
    // While m_Rebuilding is set, a nested call takes the copying branch above, so this list is
    // neither cleared nor remade during the loop.
    for (zuDraggableDecal* decal : m_RebuildList) decal->RebuildInRect(x1, z1, x2, z2);
    m_Rebuilding = false;
}

void zuDraggableDecalManager::Forget(zuDraggableDecal* decal) {
    if (!decal) return;
    RemoveDecal(decal);
    // The selection is dropped without a ShowHandles call, because the decal is going away.
    if (m_Selected == decal) m_Selected = nullptr;
    if (m_Dragged == decal) {
        m_Dragged = nullptr;
        m_DragHandle = -1;
    }
}

void zuDraggableDecalManager::SetPointerRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
    m_RayOrigin = origin;
    m_RayDirection = direction;
    // Stays set until ClearPointerRay; until then GetPointerRay leaves its outputs untouched and
    // returns false.
    m_HasPointerRay = true;
}

bool zuDraggableDecalManager::GetPointerRay(D3DXVECTOR3& origin, D3DXVECTOR3& direction) const {
    if (!m_HasPointerRay) return false;
    origin = m_RayOrigin;
    direction = m_RayDirection;
    return true;
}
