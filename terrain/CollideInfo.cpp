/*
 * Ray and containment tests for picking: a line against a sphere, an eight-corner box or a mesh's
 * triangles, plus point and rectangle checks in the xz or xy plane. The ray tests report whether
 * there is a hit and, when given a zuCollideInfo, fill in its point and normal. They all work
 * through one shared set of file-level scratch vectors and one plane, so each call overwrites what
 * an earlier call left there.
 */
#include "terrain/CollideInfo.h"

#include "framework/Line.h"
#include "framework/Plane.h"
#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"

#include <cmath>

namespace {

// The faces of a box, each as four corner numbers; the plane through the
// first three faces outward.
const int kBoxFaces[6][4] = {{0, 1, 3, 2}, {1, 5, 7, 3}, {4, 6, 7, 5}, {0, 2, 6, 4}, {2, 3, 7, 6}, {0, 4, 5, 1}};

D3DXVECTOR3 s_Corners[8];
D3DXVECTOR3 s_Face[4];
D3DXVECTOR3 s_Point;
SPlane s_Plane;

float LengthSq(const D3DXVECTOR3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

bool RayIntersectSphere(const D3DXVECTOR3& centre, float radius, const SLine& line, zuCollideInfo* info) {
    line.ClosestPoint(s_Point, centre);
    // Distances stay squared throughout: the line misses when its closest point to the centre lies
    // further away than the radius.
    float distSq = LengthSq(s_Point - centre);
    const float radiusSq = radius * radius;
    if (distSq > radiusSq) return false;
    if (!info) return true;
    D3DXVECTOR3 unclamped, direction;
    if (line.GetLastProjection(unclamped, direction)) {
        s_Point = unclamped;
        distSq = LengthSq(s_Point - centre);
    }
    // Backs off from the closest point along the line's direction to where the line enters the
    // sphere: radius 5 with the closest point 3 from the centre gives a step of 4.
    const float back = radiusSq > distSq ? std::sqrt(radiusSq - distSq) : 0.0f;
    info->point = s_Point - direction * back;
    D3DXVECTOR3 n = info->point - centre;
    D3DXVec3Normalize(&info->normal, &n);
    return true;
}

bool RayIntersectBox(const D3DXVECTOR3* corners, const SLine& line, zuCollideInfo* info) {
    if (!corners) return false;
    for (const auto& face : kBoxFaces) {
        for (int i = 0; i < 4; ++i) s_Face[i] = corners[face[i]];
        s_Plane.FromPoints(s_Face[0], s_Face[1], s_Face[2]);
        // Faces are tried in table order, and the first one the line crosses within its four
        // corners is reported, which need not be the nearest.
        if (!line.IntersectPlane(s_Plane, s_Point, false)) continue;
        if (!line.IsPointInPolygon(s_Point, s_Face, 4)) continue;
        if (info) {
            info->point = s_Point;
            info->normal = s_Plane.normal;
        }
        return true;
    }
    return false;
}

void BuildBoxCorners(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, D3DXVECTOR3* corners) {
    for (int i = 0; i < 8; ++i) {
        // Bit 2 picks x, bit 1 picks y and bit 4 picks z. So corner 0 is the minimum, 7 is the
        // maximum, and 3 is max x, max y, min z; kBoxFaces relies on this numbering.
        corners[i].x = (i & 2) ? maximum.x : minimum.x;
        corners[i].y = (i & 1) ? maximum.y : minimum.y;
        corners[i].z = (i & 4) ? maximum.z : minimum.z;
    }
}

bool RayIntersectBoxCorners(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum, const SLine& line,
                            zuCollideInfo* info) {
    BuildBoxCorners(minimum, maximum, s_Corners);
    return RayIntersectBox(s_Corners, line, info);
}

bool RectsOverlapXZ(const D3DXVECTOR3& minA, const D3DXVECTOR3& maxA, const D3DXVECTOR3& minB,
                    const D3DXVECTOR3& maxB) {
    // Touching edges count as overlap, since the bounds compare with <=.
    return minA.x <= maxB.x && minB.x <= maxA.x && minA.z <= maxB.z && minB.z <= maxA.z;
}

bool PointInRectXY(const D3DXVECTOR2& point, const D3DXVECTOR2& minimum, const D3DXVECTOR2& maximum) {
    return point.x >= minimum.x && point.x <= maximum.x && point.y >= minimum.y && point.y <= maximum.y;
}

bool PointInBox(const D3DXVECTOR3& point, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    return point.x >= minimum.x && point.x <= maximum.x && point.y >= minimum.y && point.y <= maximum.y &&
           point.z >= minimum.z && point.z <= maximum.z;
}

bool PointInPolygonXZ(const D3DXVECTOR3* vertices, int count, const D3DXVECTOR3& point) {
    if (!vertices || count < 1) return false;
    for (int i = 0; i < count; ++i) {
        const D3DXVECTOR3& a = vertices[i];
        const D3DXVECTOR3& b = vertices[(i + 1) % count];
        // The point must lie on the non-positive side of every edge, so the winding matters. For
        // corners (0,0), (1,0), (1,1), (0,1) in x,z, the point (0.5,0.5) gives -0.5 on each edge
        // and is inside. A point on an edge gives 0 and also counts as inside.
        if ((point.x - a.x) * (b.z - a.z) + (point.z - a.z) * (a.x - b.x) > 0.0f) return false;
    }
    return true;
}

bool RayIntersectMesh(zuMesh* mesh, const SLine& line, zuCollideInfo* info) {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!mesh || !graphics) return false;
    // The squared distance from the line's start to the nearest hit so far; when several triangles
    // are crossed, info keeps the closest one.
    float nearest = 1.0e11f;
    bool hit = false;
    for (const auto& subset : mesh->GetSubsets()) {
        if (!subset || subset->m_NumTriangles <= 0) continue;
        // Indices are read as 16-bit values, and each vertex's position as the first three floats
        // at the buffer's stride.
        const auto* indices = static_cast<const uint16_t*>(graphics->LockIndices(subset->m_SysIndexHandle));
        const auto* vertices = static_cast<const uint8_t*>(graphics->LockVertices(subset->m_SysVertexHandle));
        if (indices && vertices) {
            const UINT stride = graphics->GetVertexStride(subset->m_SysVertexHandle);
            const int32_t count = subset->m_NumVertices;
            for (int32_t t = 0; t < subset->m_NumTriangles; ++t) {
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const uint16_t index = indices[3 * t + k];
                    // A damaged index names no vertex: the triangle is skipped.
                    if (index >= count) {
                        inside = false;
                        break;
                    }
                    const float* p = reinterpret_cast<const float*>(vertices + size_t(index) * stride);
                    s_Face[k] = D3DXVECTOR3(p[0], p[1], p[2]);
                }
                if (!inside) continue;
                s_Plane.FromPoints(s_Face[0], s_Face[1], s_Face[2]);
                if (!line.IntersectPlane(s_Plane, s_Point, true)) continue;
                if (!line.IsPointInPolygon(s_Point, s_Face, 3)) continue;
                const float d = LengthSq(s_Point - line.start);
                if (d < nearest) {
                    nearest = d;
                    hit = true;
                    if (info) {
                        info->point = s_Point;
                        info->normal = s_Plane.normal;
                    }
                }
            }
        }
        // Each buffer that locked is unlocked, even when the other one failed to lock.
        if (vertices) graphics->UnlockVertices(subset->m_SysVertexHandle);
        if (indices) graphics->UnlockIndices(subset->m_SysIndexHandle);
    }
    return hit;
}
