// View-frustum planes for the terrain's and the quadtree's culling, taken from
// the device's current view and projection. A point is inside a plane
// (a, b, c, d) when a x + b y + c z + d > 0.
#pragma once

struct D3DXMATRIX;
struct D3DXVECTOR3;

namespace zuFrustum {

// Left, right, bottom, top, near, far, normalised.
void FromMatrix(float planes[6][4], const D3DXMATRIX& viewProjection);
// From the device's view and projection; without a device every plane lets
// everything through.
void FromDevice(float planes[6][4]);
// 0 wholly outside a plane, 1 inside, 2 crossing a plane.
int ClassifySphere(const float planes[6][4], const D3DXVECTOR3& centre, float radius);
// True when all eight corners lie outside (on or behind) one plane.
bool CornersOutside(const float planes[6][4], const D3DXVECTOR3* corners);

}  // namespace zuFrustum
