// Height, normal and ray queries on the terrain's vertex grid.
#include "terrain/Terrain.h"

#include "framework/Line.h"

#include <algorithm>
#include <cmath>

namespace {

// A vector scaled to unit length, a zero one left zero: D3DXVec3Normalize's
// operations in its order.
inline D3DXVECTOR3 UnitOrZero(const D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / length;
    return D3DXVECTOR3(v.x * inverse, v.y * inverse, v.z * inverse);
}

// The plane through three points and its height above (x, z): what
// SPlane::FromPoints and SolveY give, bit for bit, with every step in
// reach of the compiler. Every mover asks for the ground under it every frame.
inline float SolvePlaneY(const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3, float x, float z,
                         D3DXVECTOR3* normal) {
    const D3DXVECTOR3 a = UnitOrZero(p2 - p1), b = UnitOrZero(p3 - p1);
    const D3DXVECTOR3 n =
        UnitOrZero(D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
    const float d = -(n.x * p1.x + n.y * p1.y + n.z * p1.z);
    if (normal) *normal = n;
    return -(n.x * x + n.z * z + d) / n.y;
}

}  // namespace

float zuTerrain::GetHeight(float x, float z, D3DXVECTOR3* normal) {
    if (!m_Positions) return 0.0f;
    if (!(x >= 0.0f && z >= 0.0f && x < m_Width && z < m_Length)) return m_DefaultHeight;
    // Rounding can put a point just inside the far edge into the last vertex
    // column or row; its cell is the one before.
    const int column = std::min(int(x / m_CellSize), m_VertsX - 2);
    const int row = std::min(int(z / m_CellSize), m_VertsZ - 2);
    const int i = row * m_VertsX + column;
    const float dx = x - m_Positions[i].x;
    const float m = m_CellSize - (z - m_Positions[i].z);
    if (m > dx) return SolvePlaneY(m_Positions[i + m_VertsX], m_Positions[i + 1], m_Positions[i], x, z, normal);
    return SolvePlaneY(m_Positions[i + 1], m_Positions[i + m_VertsX], m_Positions[i + m_VertsX + 1], x, z, normal);
}

D3DXVECTOR3 zuTerrain::StepRayCell(const D3DXVECTOR3& local, const D3DXVECTOR3& dir, int quadrant, int& dColumn,
                                   int& dRow) const {
    static const int kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const float low = -0.0001f, high = m_CellSize + 0.0001f;
    D3DXVECTOR3 exit = local;
    dColumn = dRow = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int p = attempt == 0 ? quadrant : (quadrant + 3) % 4;
        // A border the ray runs along is never its way out (rays along the
        // x or z axis would otherwise step sideways).
        if (D3DXVec3Dot(&m_CellPlanes[p].normal, &dir) == 0.0f) continue;
        m_CellPlanes[p].IntersectRay(exit, local, dir);
        if (exit.x >= low && exit.x <= high && exit.z >= low && exit.z <= high) {
            dColumn = kSteps[p][0];
            dRow = kSteps[p][1];
            return exit;
        }
    }
    return exit;
}

bool zuTerrain::IntersectRay(const D3DXVECTOR3& start, const D3DXVECTOR3& end, D3DXVECTOR3* hitPoint,
                             D3DXVECTOR3* hitNormal) {
    if (!m_Positions || m_VertsX < 2 || m_VertsZ < 2) return false;
    D3DXVECTOR3 dir = end - start;
    D3DXVec3Normalize(&dir, &dir);
    const SLine line(start.x, start.y, start.z, end.x, end.y, end.z);

    int column, row;
    if (start.x >= 0.0f && start.x < m_Width && start.z >= 0.0f && start.z < m_Length) {
        column = int(start.x / m_CellSize);
        row = int(start.z / m_CellSize);
    } else {
        SPlane borders[4];
        borders[0].Set(D3DXVECTOR3(0.0f, 0.0f, 1.0f), -m_Length);
        borders[1].Set(D3DXVECTOR3(1.0f, 0.0f, 0.0f), -m_Width);
        borders[2].Set(D3DXVECTOR3(0.0f, 0.0f, -1.0f), 0.0f);
        borders[3].Set(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), 0.0f);
        float nearest = 1000000000.0f;
        bool found = false;
        D3DXVECTOR3 entry, p;
        for (const SPlane& border : borders) {
            if (!line.IntersectPlane(border, p, false)) continue;
            if (p.x < -0.001f || p.x > m_Width + 0.001f || p.z < -0.001f || p.z > m_Length + 0.001f) continue;
            const D3DXVECTOR3 offset = p - start;
            const float distance = D3DXVec3Length(&offset);
            if (distance < nearest) nearest = distance, entry = p, found = true;
        }
        if (!found) return false;
        column = int(std::max(entry.x, 0.0f) / m_CellSize);
        row = int(std::max(entry.z, 0.0f) / m_CellSize);
    }
    column = std::clamp(column, 0, m_VertsX - 2);
    row = std::clamp(row, 0, m_VertsZ - 2);

    // Cells far outside the grid are never reached; keep the division safe.
    const auto cellOf = [this](float v) {
        const float c = v / m_CellSize;
        return c < -2.0f ? -2 : (c > float(m_VertsX + m_VertsZ) ? m_VertsX + m_VertsZ : int(c));
    };
    const int targetColumn = cellOf(end.x), targetRow = cellOf(end.z);

    int quadrant = 1;
    if (dir.x != 0.0f || dir.z != 0.0f) {
        float heading = std::atan2(dir.x, dir.z) * 180.0f / float(M_PI);
        if (heading < 0.0f) heading += 360.0f;
        quadrant = heading < 90.0f ? 1 : heading < 180.0f ? 2 : heading < 270.0f ? 3 : 0;
    }

    D3DXVECTOR3 entry = start, exit;
    int dColumn = 0, dRow = 0;
    auto findExit = [&]() {
        if (column == targetColumn && row == targetRow) {
            exit = end;
            return true;
        }
        const D3DXVECTOR3& corner = m_Positions[row * m_VertsX + column];
        exit = StepRayCell(entry - corner, dir, quadrant, dColumn, dRow) + corner;
        return dColumn != 0 || dRow != 0;
    };
    if (!findExit()) return false;

    // Every step moves one cell along the ray's direction, so the walk ends
    // within the grid's width plus its length.
    for (int steps = 0; steps <= m_VertsX + m_VertsZ; ++steps) {
        const int i = row * m_VertsX + column;
        const D3DXVECTOR3& a = m_Positions[i];
        const D3DXVECTOR3& b = m_Positions[i + 1];
        const D3DXVECTOR3& c = m_Positions[i + m_VertsX];
        const D3DXVECTOR3& d = m_Positions[i + m_VertsX + 1];
        const float lowest = std::min(entry.y, exit.y);
        if (lowest < a.y || lowest < b.y || lowest < c.y || lowest < d.y) {
            SPlane planes[2];
            planes[0].FromPoints(c, b, a);
            planes[1].FromPoints(c, d, b);
            for (int t = 0; t < 2; ++t) {
                D3DXVECTOR3 p;
                if (!line.IntersectPlane(planes[t], p, true)) continue;
                if (p.x < a.x || p.x > b.x || p.z < b.z || p.z > d.z) continue;
                // A point on the diagonal belongs to the second triangle, as in
                // GetHeight; otherwise a ray through it would miss both.
                const float u = m_CellSize - (p.x - a.x), v = p.z - a.z;
                if (t == 0 ? !(u > v) : !(u <= v)) continue;
                if (hitPoint) *hitPoint = p;
                if (hitNormal) *hitNormal = planes[t].normal;
                return true;
            }
        }
        if (column == targetColumn && row == targetRow) return false;
        column += dColumn;
        row += dRow;
        if ((dColumn == 0 && dRow == 0) || column < 0 || column >= m_VertsX - 1 || row < 0 || row >= m_VertsZ - 1)
            return false;
        entry = exit;
        if (!findExit()) return false;
    }
    return false;
}
