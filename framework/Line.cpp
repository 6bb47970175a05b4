/*
 * Segment geometry: a clamped closest point, a segment-plane crossing and a point-in-polygon test
 * by summed angles. ClosestPoint stores its projection in one record shared by every line, and
 * GetLastProjection only reads that record, so no other line's ClosestPoint may run between the
 * two calls.
 */
#include "framework/Line.h"

#include "framework/Plane.h"

#include <cmath>

namespace {
// Scratch state of the most recent ClosestPoint, shared by every line.
struct Projection {
    D3DXVECTOR3 offset;
    D3DXVECTOR3 direction;
    float length = 0.0f;
    // Distance of the projected point from start along the segment, in world units; it is compared
    // with length for clamping.
    float t = 0.0f;
} g_LastProjection;
}  // namespace

SLine::SLine(float sx, float sy, float sz, float ex, float ey, float ez) : start(sx, sy, sz), end(ex, ey, ez) {
    D3DXVECTOR3 dir = end - start;
    D3DXVec3Normalize(&direction, &dir);
}

void SLine::ClosestPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point) const {
    Projection& p = g_LastProjection;
    p.offset = point - start;
    D3DXVECTOR3 dir = end - start;
    p.length = D3DXVec3Length(&dir);
    // A zero-length segment gets a zero direction, so t is 0 and the result is start.
    p.direction = p.length != 0.0f ? dir / p.length : D3DXVECTOR3(0, 0, 0);
    p.t = D3DXVec3Dot(&p.offset, &p.direction);
    if (p.t <= 0.0f) out = start;
    else if (p.t >= p.length) out = end;
    else out = start + p.direction * p.t;
}

bool SLine::GetLastProjection(D3DXVECTOR3& outPoint, D3DXVECTOR3& outDirection) const {
    const Projection& p = g_LastProjection;
    outDirection = p.direction;
    if (p.t > 0.0f && p.t < p.length) {
        // Rebuilds the point from this line's own start and the unit direction set at
        // construction.
        outPoint = start + direction * p.t;
        return true;
    }
    return false;
}

bool SLine::IntersectPlane(const SPlane& plane, D3DXVECTOR3& out, bool eitherSide) const {
    float dEnd = D3DXVec3Dot(&plane.normal, &end) + plane.d;
    if (!eitherSide && dEnd > 0.0f) return false;
    float dStart = D3DXVec3Dot(&plane.normal, &start) + plane.d;
    if (eitherSide) {
        // A negative product puts the ends strictly on opposite sides; an end lying on the plane
        // fails.
        if (!(dStart * dEnd < 0.0f)) return false;
    } else if (!(dStart >= 0.0f)) {
        return false;
    }
    D3DXVECTOR3 dir = end - start;
    D3DXVec3Normalize(&dir, &dir);
    double num = -(static_cast<double>(D3DXVec3Dot(&plane.normal, &start)) + plane.d);
    double den = D3DXVec3Dot(&plane.normal, &dir);
    // A segment parallel to the plane (zero denominator) returns start.
    out = den != 0.0 ? start + dir * static_cast<float>(num / den) : start;
    return true;
}

bool SLine::IsPointInPolygon(const D3DXVECTOR3& point, const D3DXVECTOR3* vertices, int count) const {
    if (!vertices || count < 1) return false;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        D3DXVECTOR3 u = vertices[i] - point, v = vertices[(i + 1) % count] - point;
        D3DXVec3Normalize(&u, &u);
        D3DXVec3Normalize(&v, &v);
        float c = D3DXVec3Dot(&u, &v);
        // Clamping keeps acos defined under rounding; a dot of 1 or more is a zero angle and adds
        // nothing.
        if (c < 1.0f) sum += std::acos(c < -1.0f ? -1.0f : c);
    }
    // A full turn is 2π; the sum may fall short of it by 0.1 percent.
    return sum >= 0.999 * 6.283184;
}
