#include "models/BoundingVolume.h"

#include <algorithm>
#include <cmath>

void zuBoundingVolume::SetBox(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    min = minimum;
    max = maximum;
    for (int i = 0; i < 8; ++i) {
        corners[i].x = (i & 2) ? max.x : min.x;
        corners[i].y = (i & 1) ? max.y : min.y;
        corners[i].z = (i & 4) ? max.z : min.z;
    }
    centre = (min + max) * 0.5f;
    const D3DXVECTOR3 half = max - centre;
    radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
}

zuRect2D::zuRect2D(const zuBoundingVolume& bounds) {
    minX = maxX = bounds.corners[0].x;
    minZ = maxZ = bounds.corners[0].z;
    for (const D3DXVECTOR3& c : bounds.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
    }
}
