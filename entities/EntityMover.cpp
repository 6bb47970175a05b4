/*
 * Moves an entity along its facing each update, at its speed times the game speed, while turning
 * it toward a target rotation and slowing it the farther it is off heading. Animation speed is
 * kept in step with the game speed. A place given before the model exists is stored and applied by
 * SetModel.
 */
#include "entities/EntityMover.h"

#include "game/Game.h"
#include "models/Model.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

// Caps the slowdown per update at 99%, so turning never drops a positive speed to 0 in one step.
const float EntityMover::kSlowDownFactor = 0.99f;
const float EntityMover::kSnapAngle = 0.01f;

namespace {

const float kPi = 3.1415927f;

D3DXVECTOR3 Rotated(const D3DXVECTOR3& axis, const D3DXQUATERNION& rotation) {
    D3DXMATRIX turn;
    D3DXMatrixRotationQuaternion(&turn, &rotation);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &axis, &turn);
    D3DXVec3Normalize(&out, &out);
    return out;
}

}  // namespace

float GetMoverGameSpeed() {
    Game* game = Game::GetInstance();
    return static_cast<float>(game ? game->GetGameSpeed() : 1);
}

EntityMover::EntityMover() { SetName("EntityMover"); }

EntityMover::~EntityMover() = default;

void EntityMover::TurnTo(const D3DXQUATERNION& rotation) {
    m_Turning = true;
    m_TargetRotation = rotation;
    // A turn rate of 0 turns at once; otherwise the target facing is kept for Update to steer
    // toward.
    if (m_TurnRate != 0.0f) m_TargetFacing = Rotated(m_ForwardAxis, rotation);
    else SetRotation(&rotation);
}

void EntityMover::SetAnimationSpeed(float speed) {
    if (!m_Model) return;
    const float gs = GetMoverGameSpeed();
    m_AnimationGameSpeed = gs;
    m_Model->SetAnimationSpeed(speed * gs);
}

void EntityMover::SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) {
    if (m_Model) {
        // With a model, the stored values are the model's place before this call; without one,
        // they are the values given, kept for SetModel.
        m_StoredPosition = *m_Model->GetPosition();
        m_StoredRotation = *m_Model->GetRotation();
    } else {
        if (position) m_StoredPosition = *position;
        if (rotation) m_StoredRotation = *rotation;
    }
    GameEntity::SetPositionRotation(position, rotation);
}

void EntityMover::SetModel(zuModel* model) {
    const bool hadModel = m_Model != nullptr;
    GameEntity::SetModel(model);
    // A mover placed before its model existed shows up where it was put.
    if (!hadModel && m_Model) {
        // Never placed: no rotation yet, and a zero quaternion would not turn.
        const D3DXQUATERNION rotation = m_StoredRotation == D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f)
                                            ? D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f)
                                            : m_StoredRotation;
        zuEntityModel::SetPositionRotation(&m_StoredPosition, &rotation);
    }
}

void EntityMover::Update(float seconds) {
    if (!m_Model) {
        GameEntity::Update(seconds);
        return;
    }
    const float gs = GetMoverGameSpeed();
    if (m_AnimationGameSpeed > 0.0f && m_AnimationGameSpeed != gs) {
        // Example: an animation speed of 2 set at game speed 1 becomes 2 / 1 * 3 = 6 when the game
        // speed is 3.
        m_Model->SetAnimationSpeed(m_Model->GetAnimationSpeed() / m_AnimationGameSpeed * gs);
        m_AnimationGameSpeed = gs;
    }
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    // Without terrain, the base update is skipped too and nothing moves.
    if (!terrain) return;
    GameEntity::Update(seconds);
    const float t = seconds * gs;

    D3DXQUATERNION r = GetRotation();
    D3DXVECTOR3 facing = Rotated(m_ForwardAxis, r);
    if (m_Turning && !(r == m_TargetRotation)) {
        // The clamp keeps rounding from pushing the dot product outside the domain of acos.
        const float d = std::clamp(D3DXVec3Dot(&m_TargetFacing, &facing), -1.0f, 1.0f);
        float a = std::acos(d);
        // The farther off the heading, the slower; twice the game speed
        // reaches the slowest at half the angle.
        float h = std::min(a / (kPi / (2.0f * gs)), 1.0f) * kSlowDownFactor;
        const float oldSpeed = m_Speed;
        SetSpeed((1.0f - h) * m_Speed);
        if (m_Speed > 0.0f && oldSpeed > 0.0f)
            m_Model->SetAnimationSpeed(m_Model->GetAnimationSpeed() * (m_Speed / oldSpeed));
        if (a > kSnapAngle) {
            // The fraction of the remaining angle covered this step; a value of 1 reaches the
            // target rotation.
            const float s = std::min(m_TurnRate * t / a, 1.0f);
            D3DXQUATERNION turned;
            D3DXQuaternionSlerp(&turned, &r, &m_TargetRotation, s);
            r = turned;
        } else {
            r = m_TargetRotation;
        }
        D3DXVECTOR3 cross;
        D3DXVec3Cross(&cross, &m_TargetFacing, &facing);
        // The sign of the heading error carries the side the turn is on.
        if (cross.y < 0.0f) a = -a;
        m_HeadingError = a;
        facing = Rotated(m_ForwardAxis, r);
    } else {
        m_HeadingError = 0.0f;
    }
    if (m_HeadingError != m_LastHeadingError) {
        // The hook runs only when the heading error changes, including its return to 0.
        MoverHook();
        m_LastHeadingError = m_HeadingError;
    }
    D3DXVECTOR3 p = GetPosition() + facing * (m_Speed * t);
    if (m_SnapToGround) p.y = terrain->GetHeight(p.x, p.z, nullptr);
    SetPositionRotation(&p, &r);
}
