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
// Integer approximation of the length of (dx, dy).
int ApproxDistance(int dx, int dy);
