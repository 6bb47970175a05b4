/*
 * Builds six normalized clip planes from a view-projection matrix or the device's current
 * transforms, and tests spheres and boxes against them; a positive plane distance means inside.
 */
#include "terrain/Frustum.h"

#include "graphics/GraphicsManager.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <cmath>

namespace zuFrustum {

void FromMatrix(float planes[6][4], const D3DXMATRIX& m) {
    // Row vectors: clip = v M, so each plane is a combination of columns;
    // clip z runs from 0 to w.
    for (int i = 0; i < 4; ++i) {
        const float c0 = m.m[i][0], c1 = m.m[i][1], c2 = m.m[i][2], c3 = m.m[i][3];
        // Rows run left, right, bottom, top, near, far; the near plane is the z column alone
        // because clip z starts at 0, not -w.
        planes[0][i] = c3 + c0;
        planes[1][i] = c3 - c0;
        planes[2][i] = c3 + c1;
        planes[3][i] = c3 - c1;
        planes[4][i] = c2;
        planes[5][i] = c3 - c2;
    }
    for (int p = 0; p < 6; ++p) {
        const float length =
            std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
        // Unit normals make the plane value a true distance, which ClassifySphere compares with a
        // radius; a degenerate plane is left unscaled.
        if (length > 0.0f)
            for (int i = 0; i < 4; ++i) planes[p][i] /= length;
    }
}

void FromDevice(float planes[6][4]) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) {
        // With no device each plane gives distance 1 everywhere, so nothing is culled.
        for (int p = 0; p < 6; ++p) planes[p][0] = planes[p][1] = planes[p][2] = 0.0f, planes[p][3] = 1.0f;
        return;
    }
    D3DXMATRIX view, projection, both;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&both, &view, &projection);
    FromMatrix(planes, both);
}

int ClassifySphere(const float planes[6][4], const D3DXVECTOR3& centre, float radius) {
    int result = 1;
    for (int p = 0; p < 6; ++p) {
        const float distance = planes[p][0] * centre.x + planes[p][1] * centre.y + planes[p][2] * centre.z + planes[p][3];
        // Returns 0 when the whole sphere is behind one plane, 2 when it crosses any plane, and 1
        // otherwise: a centre distance of 0.5 with radius 1 gives 2.
        if (distance <= -radius) return 0;
        if (distance < radius) result = 2;
    }
    return result;
}

bool CornersOutside(const float planes[6][4], const D3DXVECTOR3* corners) {
    for (int p = 0; p < 6; ++p) {
        int outside = 0;
        for (int i = 0; i < 8; ++i)
            if (planes[p][0] * corners[i].x + planes[p][1] * corners[i].y + planes[p][2] * corners[i].z + planes[p][3] <= 0.0f)
                ++outside;
        // A box is culled only when all eight corners fall behind one plane; a box outside across
        // two planes is kept.
        if (outside == 8) return true;
    }
    return false;
}

}  // namespace zuFrustum
