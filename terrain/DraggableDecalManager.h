// The registry of draggable decals, grouped by key: the world they belong to,
// the one the player selected, the one whose handle is being dragged and the
// mouse-drag mode. The HUD drives dragging through it; the machines have it
// refresh the decals over ground they changed.
#pragma once

#include "framework/Singleton.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <map>
#include <vector>

class zuDraggableDecal;
class zuWorld;

// Group keys.
enum { DECAL_GROUP_BLOCKED = 0, DECAL_GROUP_ROAD = 1, DECAL_GROUP_MARKER = 3 };

class zuDraggableDecalManager : public zuSingleton<zuDraggableDecalManager> {
public:
    // Drag modes.
    enum { MODE_NONE = 0, MODE_LAYOUT = 1, MODE_HANDLE = 2, MODE_MOVE = 3 };

    zuDraggableDecalManager() = default;
    virtual ~zuDraggableDecalManager() = default;
    static zuDraggableDecalManager* GetInstance() { return GetSingleton(); }

    void SetWorld(zuWorld* world) { m_World = world; }
    zuWorld* GetWorld() const { return m_World; }
    // Forgets the world and every registration; selection and drag stay.
    void Clear();
    void Add(int key, zuDraggableDecal* decal);
    void RemoveDecal(zuDraggableDecal* decal);
    // Erases one registration at or after the key: the decal's, or the first.
    void RemoveFromGroup(int key, zuDraggableDecal* decal);
    void RemoveGroup(int key) { RemoveFromGroup(key, nullptr); }
    // These act on the decals of the key and of every higher key.
    void ShowDecalGroup(bool visible, int key);
    void ShowHandlesGroup(bool visible, int key);
    void SetCollidableGroup(bool collidable, int key);
    // The first decal of the key or a higher one that covers the point and
    // may be picked: fixed ones (a site's own roads) let the click through.
    zuDraggableDecal* FindDecalAt(float x, float z, int key);
    // Of those, the shown one drawn over the others there: the last
    // registered, so an area laid out on a larger marker is found first.
    zuDraggableDecal* FindTopDecalAt(float x, float z, int key);
    void SetSelected(zuDraggableDecal* decal);
    zuDraggableDecal* GetSelected() const { return m_Selected; }
    zuDraggableDecal* GetDragged() const { return m_Dragged; }
    int GetDragHandle() const { return m_DragHandle; }
    int GetMode() const { return m_Mode; }
    virtual void SetMode(int mode) { m_Mode = mode; }
    void SetDragTarget(zuDraggableDecal* decal, int handle);
    // box: minimum and maximum corner in world units.
    void RebuildInArea(const D3DXVECTOR3* box);
    // A decal going away: every registration and any selection or drag of it.
    void Forget(zuDraggableDecal* decal);
    int CountRegistrations(int key) const { return int(m_Decals.count(key)); }
    const std::multimap<int, zuDraggableDecal*>& GetRegistrations() const { return m_Decals; }

    // The pointer's ray in world space, set by whoever owns the mouse and the
    // camera (the HUD, the showcase) before each drag step.
    void SetPointerRay(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction);
    bool GetPointerRay(D3DXVECTOR3& origin, D3DXVECTOR3& direction) const;
    void ClearPointerRay() { m_HasPointerRay = false; }

private:
    template <class F>
    void ForGroupAndAbove(int key, F f);

    int m_Mode = MODE_NONE;
    std::multimap<int, zuDraggableDecal*> m_Decals;
    // The registered decals in the order of m_Decals, made again after a
    // registration changed: the machines rebuild over them many times a frame.
    std::vector<zuDraggableDecal*> m_RebuildList;
    bool m_RebuildListStale = true;
    bool m_Rebuilding = false;
    zuWorld* m_World = nullptr;
    zuDraggableDecal* m_Selected = nullptr;
    zuDraggableDecal* m_Dragged = nullptr;
    int m_DragHandle = -1;
    bool m_HasPointerRay = false;
    D3DXVECTOR3 m_RayOrigin{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_RayDirection{0.0f, -1.0f, 0.0f};
};
