/*
 * Geometry helpers on D3DX types: a spring step that moves its argument in place, Euler angles
 * from a matrix, a forward vector from a quaternion, and a world-per-pixel scale.
 */
#include "framework/MathHelpers.h"

#include <cmath>
#include <cstdlib>
#include <utility>

D3DXVECTOR3 ApplySpring(D3DXVECTOR3& position, const D3DXVECTOR3& anchor, const D3DXVECTOR3& previousAnchor, float dt,
                        float stiffness, float damping, float restLength) {
    D3DXVECTOR3 offset = position - anchor;
    D3DXVECTOR3 moved = (previousAnchor - anchor) * dt;
    float distance = D3DXVec3Length(&offset);
    // A position exactly on the anchor has no spring axis, so it is returned unmoved.
    if (distance == 0.0f) return position;
    // The anchor's movement over the step, projected on the spring axis, adds damping to the
    // force.
    double dampingTerm = static_cast<double>(D3DXVec3Dot(&offset, &moved)) / distance * damping;
    float force = static_cast<float>((restLength - distance) * stiffness + dampingTerm);
    D3DXVECTOR3 dir;
    D3DXVec3Normalize(&dir, &offset);
    position += dir * force * dt;
    return position;
}

void MatrixToEuler(const D3DXMATRIX& m, float& x, float& y, float& z) {
    // Clamped so rounding past ±1 cannot leave asin undefined.
    float s = m._13 < -1.0f ? -1.0f : (m._13 > 1.0f ? 1.0f : m._13);
    y = -std::asin(s);
    float c = std::cos(y);
    // Near ±90° pitch the cosine is tiny and x and z cannot be told apart, so x is set to 0 and
    // the whole turn goes to z.
    if (std::fabs(c) > 0.005f) {
        x = std::atan2(-m._23 / c, m._33 / c);
        z = std::atan2(-m._12 / c, m._11 / c);
    } else {
        x = 0.0f;
        z = std::atan2(m._21, m._22);
    }
}

void QuaternionToDirection(D3DXVECTOR3& out, const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    D3DXVECTOR3 forward(0, 0, 1);
    D3DXVec3TransformNormal(&out, &forward, &m);
    D3DXVec3Normalize(&out, &out);
}

float ProjectedPixelScale(const D3DXVECTOR3& point, const D3DXMATRIX& world, const D3DXMATRIX& vp,
                          unsigned viewportWidth) {
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &point, &world);
    D3DXVECTOR3 q = p + D3DXVECTOR3(1, 0, 0);
    auto screenX = [&](const D3DXVECTOR3& v) {
        return (v.x * vp._11 + v.y * vp._21 + v.z * vp._31 + vp._41) /
               (v.x * vp._14 + v.y * vp._24 + v.z * vp._34 + vp._44);
    };
    // Projects the point and a point one world unit along x, dividing each by its w, then inverts
    // their x difference and divides by the width.
    return 1.0f / (screenX(q) - screenX(p)) / static_cast<float>(viewportWidth);
}

