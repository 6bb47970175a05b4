/*
 * Deep copying and destruction for a bounds record that owns a chain of second boxes, plus an
 * inclusive point-in-box test.
 */
#include "models/BoundingVolume.h"

#include <cstring>

zuBoundingVolume::zuBoundingVolume(const zuBoundingVolume& other) { *this = other; }

zuBoundingVolume& zuBoundingVolume::operator=(const zuBoundingVolume& other) {
    if (this == &other) return *this;
    std::memcpy(min, other.min, sizeof(min));
    std::memcpy(max, other.max, sizeof(max));
    std::memcpy(corners, other.corners, sizeof(corners));
    std::memcpy(centre, other.centre, sizeof(centre));
    radius = other.radius;
    // The copy is made before the old box is deleted, so assigning from a volume nested inside
    // this one's own second box still reads live memory.
    zuBoundingVolume* copy = other.second ? new zuBoundingVolume(*other.second) : nullptr;
    delete second;
    second = copy;
    return *this;
}

zuBoundingVolume::~zuBoundingVolume() { delete second; }

bool PointInBox(const float point[3], const float boxMin[3], const float boxMax[3]) {
    for (int i = 0; i < 3; ++i)
        if (point[i] < boxMin[i] || point[i] > boxMax[i]) return false;
    return true;
}
