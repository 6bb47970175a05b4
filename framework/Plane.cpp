/*
 * Plane set-up from a normal and distance, a normal and a point, or three points, plus a height
 * lookup and a ray intersection.
 */
#include "framework/Plane.h"

void SPlane::Set(const D3DXVECTOR3& n, float dist) {
    normal = n;
    d = dist;
}

void SPlane::SetFromNormalAndPoint(const D3DXVECTOR3& n, const D3DXVECTOR3& point) {
    normal = n;
    d = -D3DXVec3Dot(&n, &point);
}

void SPlane::FromPoints(const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3) {
    // The order p1, p2, p3 sets which way the normal faces; collinear points give a zero cross
    // product.
    D3DXVECTOR3 a = p2 - p1, b = p3 - p1, n;
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    D3DXVec3Cross(&n, &a, &b);
    D3DXVec3Normalize(&n, &n);
    SetFromNormalAndPoint(n, p1);
}

float SPlane::SolveY(float x, float z) const { return -(normal.x * x + normal.z * z + d) / normal.y; }

D3DXVECTOR3& SPlane::IntersectRay(D3DXVECTOR3& out, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) const {
    float num = D3DXVec3Dot(&normal, &origin) + d;
    D3DXVECTOR3 back = -direction;
    // Example: normal (0,1,0), d 0, origin (0,5,0), direction (0,-1,0): num 5, den 1, t 5, result
    // (0,0,0).
    float den = D3DXVec3Dot(&normal, &back);
    if (den != 0.0f) {
        double t = static_cast<double>(num) / den;
        out = origin + direction * static_cast<float>(t);
    } else {
        out = origin;
    }
    return out;
}
