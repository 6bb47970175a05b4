// A game entity that moves itself over the terrain: it turns toward a target
// rotation at a limited rate, slows down while its heading is far off, steps
// along its facing by its speed and keeps its feet on the ground. All motion
// runs on game time (frame time times the game speed).
#pragma once

#include "entities/GameEntity.h"

class EntityMover : public GameEntity {
public:
    EntityMover();
    ~EntityMover() override;

    void Update(float seconds) override;
    void SetModel(zuModel* model) override;
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) override;

    virtual void SetSpeed(float speed) { m_Speed = speed; }
    // Called whenever the heading error changes.
    virtual void MoverHook() {}

    // With a turn rate of 0 the rotation is set at once.
    void TurnTo(const D3DXQUATERNION& rotation);
    // Scales the model's animation by the game speed as well.
    void SetAnimationSpeed(float speed);

    float GetSpeed() const { return m_Speed; }
    float GetTurnRate() const { return m_TurnRate; }
    void SetTurnRate(float radiansPerSecond) { m_TurnRate = radiansPerSecond; }
    bool IsTurning() const { return m_Turning; }
    float GetHeadingError() const { return m_HeadingError; }
    bool IsSnappingToTerrain() const { return m_SnapToGround; }
    void SetSnapToTerrain(bool snap) { m_SnapToGround = snap; }
    const D3DXQUATERNION& GetTargetRotation() const { return m_TargetRotation; }
    const D3DXVECTOR3& GetForwardAxis() const { return m_ForwardAxis; }

    static const float kSlowDownFactor;  // 0.99: a half turn keeps 1 % of the speed
    static const float kSnapAngle;       // below it the rotation jumps to the target

protected:
    float m_Speed = 0.0f;
    bool m_Turning = false;
    float m_TurnRate = 0.0f;
    float m_HeadingError = 0.0f;
    float m_LastHeadingError = 0.0f;
    float m_AnimationGameSpeed = 0.0f;  // 0: the animation was never scaled
    bool m_SnapToGround = true;
    D3DXVECTOR3 m_TargetFacing{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 m_ForwardAxis{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 m_StoredPosition{0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_StoredRotation{0.0f, 0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_TargetRotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// The game speed as the movers use it: 1 without an application object.
float GetMoverGameSpeed();
