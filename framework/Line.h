// A line segment from a start to an end point, with its unit direction.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class SPlane;

class SLine {
public:
    SLine(float sx, float sy, float sz, float ex, float ey, float ez);
    virtual ~SLine() = default;

    // The point of the segment nearest to the point; remembers the projection
    // for GetLastProjection (shared by all lines).
    void ClosestPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point) const;
    // Reads the projection of the most recent ClosestPoint: true, with the
    // point on this line, when it fell strictly inside the segment.
    bool GetLastProjection(D3DXVECTOR3& outPoint, D3DXVECTOR3& outDirection) const;
    // Without eitherSide the segment must run from the plane's front (or on
    // it) to its back (or on it); with it, strictly across.
    bool IntersectPlane(const SPlane& plane, D3DXVECTOR3& out, bool eitherSide) const;
    // The angles seen from the point add up to a full turn inside the polygon.
    bool IsPointInPolygon(const D3DXVECTOR3& point, const D3DXVECTOR3* vertices, int count) const;

    D3DXVECTOR3 direction;
    D3DXVECTOR3 start;
    D3DXVECTOR3 end;
};
