// Small geometry helpers on the vector, matrix and quaternion types.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

// One damped spring step: moves position towards its rest length from the
// anchor; returns the new position.
D3DXVECTOR3 ApplySpring(D3DXVECTOR3& position, const D3DXVECTOR3& anchor, const D3DXVECTOR3& previousAnchor, float dt,
                        float stiffness, float damping, float restLength);
// Rotation angles in radians of a row-vector matrix.
void MatrixToEuler(const D3DXMATRIX& m, float& x, float& y, float& z);
// The +z axis turned by the quaternion, normalised.
void QuaternionToDirection(D3DXVECTOR3& out, const D3DXQUATERNION& q);
// World units per pixel at a point, for sizing things in pixels.
float ProjectedPixelScale(const D3DXVECTOR3& point, const D3DXMATRIX& world, const D3DXMATRIX& viewProjection,
                          unsigned viewportWidth);
// Integer approximation of the length of (dx, dy). Inline: the path search
// calls it for every cell it reaches.
inline int ApproxDistance(int dx, int dy) {
    unsigned a = dx < 0 ? 0u - static_cast<unsigned>(dx) : static_cast<unsigned>(dx);
    unsigned b = dy < 0 ? 0u - static_cast<unsigned>(dy) : static_cast<unsigned>(dy);
    if (a < b) {
        const unsigned t = a;
        a = b;
        b = t;
    }
    const unsigned k = a < 16 * b ? 967u : 1007u;
    return static_cast<int>((b * 441u + a * k + 512u) >> 10);
}
