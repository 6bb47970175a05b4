// Draws the world's transparent scene objects back to front: each frame the
// ones inside the view frustum are sorted by their distance and drawn
// farthest first.
#pragma once

#include "world/3DObject.h"

#include <vector>

class zu3DAlphaSorter : public zu3DObject {
public:
    zu3DAlphaSorter();
    ~zu3DAlphaSorter() override;
    zu3DAlphaSorter(const zu3DAlphaSorter&) = delete;
    zu3DAlphaSorter& operator=(const zu3DAlphaSorter&) = delete;

    void Render(uint8_t flag) override;
    void Update(float seconds) override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;

    // Takes a reference and becomes the object's parent.
    void Add(zu3DObject* object);
    // Takes the object out without releasing it: its owner does.
    void Remove(zu3DObject* object);
    // Releases every object and empties the list.
    void Clear();
    bool Contains(const zu3DObject* object) const;
    const std::vector<zu3DObject*>& GetObjects() const { return m_Objects; }
    // The objects drawn by the last Render, in their drawing order.
    const std::vector<zu3DObject*>& GetDrawOrder() const { return m_Visible; }

protected:
    std::vector<zu3DObject*> m_Objects;
    std::vector<zu3DObject*> m_Visible;
};
