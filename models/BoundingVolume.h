// The bounds record of scene objects and entities, and the ground rectangle
// made from it.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

struct zuBoundingVolume {
    zuBoundingVolume() = default;
    ~zuBoundingVolume() { delete second; }
    zuBoundingVolume(const zuBoundingVolume&) = delete;
    zuBoundingVolume& operator=(const zuBoundingVolume&) = delete;

    // Sets both corners and the eight box corners from them; the sphere
    // encloses the box.
    void SetBox(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);

    D3DXVECTOR3 min{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 max{0.0f, 0.0f, 0.0f};
    // (x0,y0,z0), (x0,y1,z0), (x1,y0,z0), (x1,y1,z0), (x0,y0,z1), (x0,y1,z1),
    // (x1,y0,z1), (x1,y1,z1)
    D3DXVECTOR3 corners[8] = {};
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    zuBoundingVolume* second = nullptr;  // owned
};

class zuRect2D {
public:
    zuRect2D() = default;
    zuRect2D(float minX, float minZ, float maxX, float maxZ) : minX(minX), minZ(minZ), maxX(maxX), maxZ(maxZ) {}
    // The x and z extents of the volume's corners.
    explicit zuRect2D(const zuBoundingVolume& bounds);

    bool Contains(const zuRect2D& other) const {
        return other.minX >= minX && other.maxX <= maxX && other.minZ >= minZ && other.maxZ <= maxZ;
    }
    // Touching rectangles overlap.
    bool Overlaps(const zuRect2D& other) const {
        return minX <= other.maxX && other.minX <= maxX && minZ <= other.maxZ && other.minZ <= maxZ;
    }

    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
};
