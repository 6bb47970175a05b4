/*
 * Keeps a list of transparent objects it holds a reference to and draws them farthest first.
 * Render culls each object against the view frustum, turns its distance into an integer render
 * order, stable-sorts the visible ones and draws them. Update and the device-object calls pass to
 * every held object, visible or not.
 */
#include "world/AlphaSorter.h"

#include "graphics/GraphicsManager.h"

#include <algorithm>

zu3DAlphaSorter::zu3DAlphaSorter() { SetRenderOrder(50); }

zu3DAlphaSorter::~zu3DAlphaSorter() { Clear(); }

void zu3DAlphaSorter::Add(zu3DObject* object) {
    if (!object) return;
    // The object's device objects are set up before it joins the list that Render and the device
    // calls walk.
    object->InitDeviceObjectsTree();
    m_Objects.push_back(object);
    object->AddRef();
    object->SetParent(this);
}

void zu3DAlphaSorter::Remove(zu3DObject* object) {
    std::vector<zu3DObject*>::iterator it = std::find(m_Objects.begin(), m_Objects.end(), object);
    if (it == m_Objects.end()) return;
    m_Objects.erase(it);
    // Also dropped from the visible list, so GetDrawOrder holds no object that is no longer in the
    // list.
    m_Visible.erase(std::remove(m_Visible.begin(), m_Visible.end(), object), m_Visible.end());
}

void zu3DAlphaSorter::Clear() {
    std::vector<zu3DObject*> objects;
    // The list is emptied before any Release, so a release that comes back into this sorter finds
    // nothing left to walk.
    objects.swap(m_Objects);
    m_Visible.clear();
    for (zu3DObject* object : objects) object->Release();
}

bool zu3DAlphaSorter::Contains(const zu3DObject* object) const {
    return std::find(m_Objects.begin(), m_Objects.end(), object) != m_Objects.end();
}

void zu3DAlphaSorter::Update(float seconds) {
    for (size_t i = 0; i < m_Objects.size(); ++i) m_Objects[i]->Update(seconds);
}

void zu3DAlphaSorter::Render(uint8_t) {
    m_Visible.clear();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    for (zu3DObject* object : m_Objects) {
        const float size = object->GetSize();
        const D3DXVECTOR3* p = object->GetPosition();
        float distance = 0.0f;
        // The bounding sphere has the object's size as its radius and is centred half that size
        // above its position. A zero result skips the object.
        if (graphics->SphereInFrustum(p->x, p->y + size / 2.0f, p->z, size, &distance) == 0) continue;
        m_Visible.push_back(object);
        // The distance is scaled to an integer key: 1.25 becomes 12500, so distances closer than
        // 0.0001 can tie.
        object->SetRenderOrder(static_cast<int32_t>(distance * 10000.0f));
    }
    // Farthest first; equal keys keep the order they were added in.
    std::stable_sort(m_Visible.begin(), m_Visible.end(),
                     [](const zu3DObject* a, const zu3DObject* b) { return a->GetRenderOrder() > b->GetRenderOrder(); });
    // A copy: drawing must not change the list being walked.
    const std::vector<zu3DObject*> order = m_Visible;
    for (zu3DObject* object : order) object->Render(0);
}

void zu3DAlphaSorter::InvalidateDeviceObjects() {
    for (zu3DObject* object : m_Objects) object->InvalidateDeviceObjectsTree();
}

void zu3DAlphaSorter::RestoreDeviceObjects() {
    for (zu3DObject* object : m_Objects) object->RestoreDeviceObjectsTree();
}
