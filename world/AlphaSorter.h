// Draws transparent scene objects back to front.
#pragma once

#include "world/3DObject.h"

#include <vector>

class zu3DAlphaSorter : public zu3DObject {
public:
    void Add(zu3DObject* object);
    void Remove(zu3DObject* object);
    // Releases every object and empties the list.
    void Clear();
    const std::vector<zu3DObject*>& GetObjects() const { return m_Objects; }

protected:
    std::vector<zu3DObject*> m_Objects;
};
