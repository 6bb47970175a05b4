// The bounds record of scene objects and entities, ground rectangles and the
// point-in-box test.
#pragma once

struct zuBoundingVolume {
    zuBoundingVolume() = default;
    zuBoundingVolume(const zuBoundingVolume& other);
    zuBoundingVolume& operator=(const zuBoundingVolume& other);
    ~zuBoundingVolume();

    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    // (min x, min y, min z), (min x, max y, min z), (max x, min y, min z),
    // (max x, max y, min z), then the same four at max z: corners 0, 2, 6 and
    // 4 form the bottom face in order.
    float corners[8][3] = {};
    float centre[3] = {0, 0, 0};
    float radius = 0.0f;
    // An optional second box, owned.
    zuBoundingVolume* second = nullptr;
};

// A ground rectangle: minimum x, minimum z, maximum x, maximum z.
struct zuRect2D {
    zuRect2D() = default;
    zuRect2D(float x0, float z0, float x1, float z1) : minX(x0), minZ(z0), maxX(x1), maxZ(z1) {}
    explicit zuRect2D(const zuBoundingVolume& volume)
        : minX(volume.min[0]), minZ(volume.min[2]), maxX(volume.max[0]), maxZ(volume.max[2]) {}
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

// True when the point lies inside the box or on its faces.
bool PointInBox(const float point[3], const float boxMin[3], const float boxMax[3]);
