// The view frustum used for culling, rebuilt from the device transforms each
// frame, and the scene's linear vertex fog.
#include "graphics/GraphicsManager.h"

#include <cmath>
#include <cstring>

namespace {

// Right, left, bottom, top, far, near of M = view x projection, each plane
// scaled so that its normal has unit length.
void ExtractPlanes(const D3DXMATRIX& m, D3DXPLANE planes[6]) {
    // Column c of the row-vector matrix, so a point's clip x, y, z and w are its dot products with
    // c1 to c4. Each plane is w plus or minus one axis; for example, the left plane c4 + c1 holds
    // where x >= -w.
    auto column = [&](int c) { return D3DXVECTOR4(m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]); };
    const D3DXVECTOR4 c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    const float sign[6] = {-1, 1, 1, -1, -1, 1};
    const D3DXVECTOR4* axis[6] = {&c1, &c1, &c2, &c2, &c3, &c3};
    for (int i = 0; i < 6; ++i) {
        D3DXPLANE p(c4.x + sign[i] * axis[i]->x, c4.y + sign[i] * axis[i]->y, c4.z + sign[i] * axis[i]->z,
                    c4.w + sign[i] * axis[i]->w);
        // Unit normals make the plane value a signed distance in world units, which
        // SphereInFrustum compares with a radius; a plane of zero length is kept unscaled.
        float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (length > 0.0f) {
            p.a /= length;
            p.b /= length;
            p.c /= length;
            p.d /= length;
        }
        planes[i] = p;
    }
}

// Float render states carry the float's bits.
DWORD FloatBits(float value) {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

// A null pointer leaves that transform unchanged; the frustum is rebuilt from the device either
// way.
void zuGraphicsManager::SetCameraTransforms(const D3DXMATRIX* view, const D3DXMATRIX* projection) {
    if (!s_Device) return;
    if (view) s_Device->SetTransform(D3DTS_VIEW, view);
    if (projection) s_Device->SetTransform(D3DTS_PROJECTION, projection);
    BuildFrustum();
}

void zuGraphicsManager::BuildFrustum() {
    if (!s_Device) return;
    D3DXMATRIX view, projection, m;
    s_Device->GetTransform(D3DTS_VIEW, &view);
    s_Device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&m, &view, &projection);
    ExtractPlanes(m, m_CameraFrustum);
    // Zeroing the translation row gives a frustum for a camera at the origin with the same
    // rotation.
    view._41 = view._42 = view._43 = 0.0f;
    D3DXMatrixMultiply(&m, &view, &projection);
    ExtractPlanes(m, m_RotationFrustum);
    // Selecting the camera frustum undoes any earlier UseRotationOnlyFrustum.
    UseCameraFrustum();
}

void zuGraphicsManager::UseRotationOnlyFrustum() { std::memcpy(m_Frustum, m_RotationFrustum, sizeof(m_Frustum)); }

void zuGraphicsManager::UseCameraFrustum() { std::memcpy(m_Frustum, m_CameraFrustum, sizeof(m_Frustum)); }

bool zuGraphicsManager::PointInFrustum(float x, float y, float z) const {
    // A point exactly on a plane counts as outside.
    for (const D3DXPLANE& p : m_Frustum)
        if (p.a * x + p.b * y + p.c * z + p.d <= 0.0f) return false;
    return true;
}

// Returns 0 when the sphere lies wholly behind a plane, 2 when it straddles any plane, else 1.
// With radius 5, a plane value of 3 marks it crossing and -6 rejects it. *distance gets the value
// for the sixth plane in m_Frustum.
int zuGraphicsManager::SphereInFrustum(float x, float y, float z, float radius, float* distance) const {
    bool crossing = false;
    float e = 0.0f;
    for (const D3DXPLANE& p : m_Frustum) {
        e = p.a * x + p.b * y + p.c * z + p.d;
        if (e <= -radius) return 0;
        if (e > -radius && e < radius) crossing = true;
    }
    if (distance) *distance = e;
    return crossing ? 2 : 1;
}

void zuGraphicsManager::EnableFog(bool enable) {
    // Unchanged requests return early, so fog values changed while fog is on reach the device only
    // after turning it off and on again.
    if (enable == m_FogOn) return;
    m_FogOn = enable;
    if (!enable) {
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        return;
    }
    SetRenderState(D3DRS_FOGENABLE, TRUE);
    SetRenderState(D3DRS_FOGCOLOR, fogColor);
    SetRenderState(D3DRS_FOGSTART, FloatBits(fogStart));
    SetRenderState(D3DRS_FOGEND, FloatBits(fogEnd));
    SetRenderState(D3DRS_FOGDENSITY, FloatBits(fogDensity));
    SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    SetRenderState(D3DRS_RANGEFOGENABLE, FALSE);
}
