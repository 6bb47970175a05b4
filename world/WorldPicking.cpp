// What lies under a screen point or along a segment.
#include "world/World.h"

#include "framework/Line.h"
#include "graphics/Camera.h"
#include "models/BoundingVolume.h"
#include "terrain/CollideInfo.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "world/Entity.h"

namespace {

// Squared lengths order hits the same way lengths do but need no square root, so every distance
// comparison in this file is between squared values.
float SquaredDistance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = b - a;
    return D3DXVec3LengthSq(&d);
}

// The nearest hit of the segment on the entity's collision meshes, each
// tested in its own space and brought back into the world.
bool PickTriangles(zuEntity* entity, const D3DXVECTOR3& start, const D3DXVECTOR3& end, zuCollideInfo* result) {
    D3DXMATRIX matrix, inverse, turn;
    const bool placed = entity->GetWorldMatrix(&matrix);
    // Without a world matrix the segment is tested as given, in world space, and hits are not
    // transformed back.
    if (placed) {
        D3DXMatrixInverse(&inverse, nullptr, &matrix);
        turn = matrix;
        // The normal is carried back by the matrix with its translation zeroed.
        turn._41 = turn._42 = turn._43 = 0.0f;
    }
    D3DXVECTOR3 localStart = start, localEnd = end;
    if (placed) {
        D3DXVec3TransformCoord(&localStart, &start, &inverse);
        D3DXVec3TransformCoord(&localEnd, &end, &inverse);
    }
    const SLine line(localStart.x, localStart.y, localStart.z, localEnd.x, localEnd.y, localEnd.z);
    bool hit = false;
    float best = 0.0f;
    bool more = true;
    // A mesh iterator that never ends must not hang the pick.
    for (int guard = 0; more && guard < 4096; ++guard) {
        more = false;
        zuMesh* mesh = entity->GetCollisionMesh(&more);
        // A null mesh is skipped but does not end the walk while more is still set.
        if (!mesh) continue;
        zuCollideInfo info;
        if (!RayIntersectMesh(mesh, line, &info)) continue;
        if (placed) {
            D3DXVECTOR3 point, normal;
            D3DXVec3TransformCoord(&point, &info.point, &matrix);
            D3DXVec3TransformNormal(&normal, &info.normal, &turn);
            info.point = point;
            info.normal = normal;
        }
        // Distances are measured in world space after each hit is carried back, so hits on meshes
        // with different placements compare on one scale.
        const float distance = SquaredDistance(start, info.point);
        if (!hit || distance < best) {
            hit = true;
            best = distance;
            *result = info;
        }
    }
    return hit;
}

}  // namespace

bool zuWorld::GetPickRay(int x, int y, D3DXVECTOR3* origin, D3DXVECTOR3* direction) {
    if (!m_Camera || !origin || !direction) return false;
    D3DXVECTOR3 near;
    // The screen point at depth 0 lies on the near plane, and the ray runs from the camera
    // position through it, normalized to unit length.
    m_Camera->ScreenToWorld(near, static_cast<float>(x), static_cast<float>(y), 0.0f);
    *origin = *m_Camera->GetPosition();
    const D3DXVECTOR3 toward = near - *origin;
    D3DXVec3Normalize(direction, &toward);
    return true;
}

bool zuWorld::Pick(const D3DXVECTOR3& start, const D3DXVECTOR3& end, zuCollideInfo* info, int flags,
                   int requiredKind, int excludedKind) {
    if (!info) return false;
    zuCollideInfo terrainHit;
    bool terrain = false;
    if ((flags & PICK_TERRAIN) && m_Terrain) {
        terrain = m_Terrain->IntersectRay(start, end, &terrainHit.point, &terrainHit.normal);
        if (terrain) {
            terrainHit.terrain = true;
            terrainHit.entity = m_Terrain;
        }
    }

    zuCollideInfo entityHit;
    bool entity = false;
    // Any hit within range is nearer than this starting value, which is compared as a squared
    // distance.
    float best = 1.0e11f;
    if ((flags & (PICK_SPHERE | PICK_BOX | PICK_TRIANGLES)) && m_QuadTree) {
        std::vector<zuEntity*> found;
        m_QuadTree->QueryRay(start, end, found);
        const SLine line(start.x, start.y, start.z, end.x, end.y, end.z);
        for (zuEntity* candidate : found) {
            if (!candidate->IsCollidable()) continue;
            if (!candidate->IsVisible() && !(flags & PICK_INVISIBLE)) continue;
            // A kind of 0 turns the matching filter off.
            if (requiredKind && !candidate->HasKind(requiredKind)) continue;
            if (excludedKind && candidate->HasKind(excludedKind)) continue;
            zuBoundingVolume* bounds = candidate->GetBounds();
            if (!bounds) continue;
            zuCollideInfo hit;
            const D3DXVECTOR3 centre(bounds->centre[0], bounds->centre[1], bounds->centre[2]);
            // The bounding sphere is a cheap first test, and only the candidates it hits go on to
            // the finer tests.
            if (!RayIntersectSphere(centre, bounds->radius, line, &hit)) continue;
            const unsigned char mode = candidate->GetPickMode();
            // The caller's flags come before the entity's own pick mode: PICK_SPHERE in the flags
            // makes every candidate answer with its sphere; otherwise mode bit 2, then PICK_BOX or
            // mode bit 4, choose, and any other case tests triangles.
            if ((flags & PICK_SPHERE) || (mode & 2)) {
                // The sphere's entry point is the answer.
            } else if ((flags & PICK_BOX) || (mode & 4)) {
                D3DXVECTOR3 corners[8];
                for (int i = 0; i < 8; ++i)
                    corners[i] = D3DXVECTOR3(bounds->corners[i][0], bounds->corners[i][1], bounds->corners[i][2]);
                if (!RayIntersectBox(corners, line, &hit)) continue;
            } else if (!PickTriangles(candidate, start, end, &hit)) {
                continue;
            }
            const float distance = SquaredDistance(start, hit.point);
            // With PICK_ARENA_ONLY only the arena counts, and its hit is taken without comparing
            // distances.
            if (flags & PICK_ARENA_ONLY) {
                if (candidate != m_Arena) continue;
            } else if (distance >= best) {
                continue;
            }
            best = distance;
            entityHit = hit;
            entityHit.terrain = false;
            entityHit.entity = candidate;
            entity = true;
        }
    }

    // The terrain wins only when it is nearer by more than 0.1 in squared units: with the terrain
    // at 100 and an entity at 100.05, 100 is not below 99.95, so the entity is returned.
    if (terrain && (!entity || SquaredDistance(start, terrainHit.point) < best - 0.1f)) {
        *info = terrainHit;
        return true;
    }
    if (entity) {
        *info = entityHit;
        return true;
    }
    return false;
}
