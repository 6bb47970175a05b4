#include "world/AlphaSorter.h"

#include <algorithm>

void zu3DAlphaSorter::Add(zu3DObject* object) {
    if (!object) return;
    object->InitDeviceObjectsTree();
    m_Objects.push_back(object);
    object->AddRef();
    object->SetParent(this);
}

void zu3DAlphaSorter::Remove(zu3DObject* object) {
    std::vector<zu3DObject*>::iterator it = std::find(m_Objects.begin(), m_Objects.end(), object);
    if (it != m_Objects.end()) m_Objects.erase(it);
}

void zu3DAlphaSorter::Clear() {
    std::vector<zu3DObject*> objects;
    objects.swap(m_Objects);
    for (zu3DObject* object : objects) object->Release();
}
