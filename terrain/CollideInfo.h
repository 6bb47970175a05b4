// The hit record of ray and segment tests, and the intersection routines the
// world's tests share. The routines keep their scratch geometry in static
// storage: they are not reentrant and allocate nothing.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

class SLine;
class zuEntity;
class zuMesh;

class zuCollideInfo {
public:
    zuCollideInfo() = default;
    zuCollideInfo(const zuCollideInfo&) = default;
    zuCollideInfo& operator=(const zuCollideInfo&) = default;
    virtual ~zuCollideInfo() = default;

    bool terrain = false;
    zuEntity* entity = nullptr;  // not owned
    D3DXVECTOR3 point;
    D3DXVECTOR3 normal;
};

bool RayIntersectSphere(const D3DXVECTOR3& centre, float radius, const SLine& line, zuCollideInfo* info);
// The segment must enter through a face from outside: one that starts inside
// the box hits nothing.
bool RayIntersectBox(const D3DXVECTOR3* corners, const SLine& line, zuCollideInfo* info);
// The nearest triangle of the mesh the segment crosses, in the mesh's own
// coordinates (both faces of a triangle count).
bool RayIntersectMesh(zuMesh* mesh, const SLine& line, zuCollideInfo* info);
bool RayIntersectBoxCorners(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, const SLine& line,
                            zuCollideInfo* info);
void BuildBoxCorners(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, D3DXVECTOR3* corners);
bool RectsOverlapXZ(const D3DXVECTOR3& minA, const D3DXVECTOR3& maxA, const D3DXVECTOR3& minB,
                    const D3DXVECTOR3& maxB);
bool PointInRectXY(const D3DXVECTOR2& point, const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum);
bool PointInBox(const D3DXVECTOR3& point, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum);
bool PointInPolygonXZ(const D3DXVECTOR3* vertices, int count, const D3DXVECTOR3& point);
