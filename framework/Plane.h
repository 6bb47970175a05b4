// A plane: the points p with dot(normal, p) + d = 0.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class SPlane {
public:
    SPlane() = default;
    virtual ~SPlane() = default;

    void Set(const D3DXVECTOR3& normal, float d);
    void SetFromNormalAndPoint(const D3DXVECTOR3& normal, const D3DXVECTOR3& point);
    void FromPoints(const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3);
    // The height of the plane above (x, z).
    float SolveY(float x, float z) const;
    // Where the ray meets the plane (also behind the origin); the origin when
    // the ray runs parallel to it.
    D3DXVECTOR3& IntersectRay(D3DXVECTOR3& out, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const;

    D3DXVECTOR3 normal;
    float d = 0.0f;
};
