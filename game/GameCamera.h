// The player's camera over the job site: looks at a base point on the ground
// from a distance, scrolls at the screen edges, zooms, turns and tilts,
// follows an entity or flies freely. The base point stays on the terrain and
// the eye never sinks below the ground.
#pragma once

#include "graphics/Camera.h"

class AppWorld;
class TiXmlElement;
class zuEntity;
class zuEntityModel;

class GameCamera : public zuCamera {
public:
    // What the camera does each frame.
    enum { CAMERA_ORBIT = 0, CAMERA_FREE = 1, CAMERA_FOLLOW = 2 };
    static constexpr float kMinDistance = 15.0f;
    static constexpr float kMaxDistance = 300.0f;
    static constexpr float kMinPitch = 0.15f;
    static constexpr float kMaxPitch = 0.698f;
    // The eye stays at least this far above the ground under it.
    static constexpr float kGroundClearance = 2.0f;

    GameCamera();
    ~GameCamera() override;

    void SetWorld(AppWorld* world) { m_World = world; }
    AppWorld* GetWorld() const { return m_World; }

    void Update(float dt) override;
    // Moves both the eye and the base point there; outside free flight the
    // eye is then placed back from the base point.
    void SetPosition(const D3DXVECTOR3& position) override;
    void HandleInput(float dx, float dy, float dz, bool tiltAndTurn, bool turn, bool pan) override;
    void Load(const TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    // Finds the loaded tracked entity in the world.
    void ResolveTarget() override;

    void Pan(float right, float forward);
    // A fraction of the farthest distance; exactly 1 also resets the tilt.
    void SetZoom(float fraction);
    void SetTarget(bool follow, zuEntityModel* entity);
    void FollowTarget(zuEntityModel* entity);
    void PlaceCamera();

    const D3DXVECTOR3& GetBasePosition() const { return m_BasePosition; }
    void SetBasePosition(const D3DXVECTOR3& position) { m_BasePosition = position; }
    float GetDistance() const { return m_Distance; }
    // The tilt above the ground, kMinPitch to kMaxPitch.
    float GetPitch() const { return m_Angles.x; }
    int GetCameraMode() const { return m_CameraMode; }
    void SetCameraMode(int mode) { m_CameraMode = mode; }
    zuEntityModel* GetTarget() const { return m_Target; }
    // The world lets go of an entity: a camera following it keeps its mode
    // until the next update falls back to orbiting where it is.
    void ForgetTarget(const zuEntity* entity);
    int GetTrackingEntityId() const { return m_TrackingEntityId; }

private:
    // The view's right and viewing directions laid flat on the ground.
    D3DXVECTOR3 GroundRight() const;
    D3DXVECTOR3 GroundForward() const;

    AppWorld* m_World = nullptr;
    D3DXVECTOR3 m_BasePosition{516.0f, 0.0f, 354.0f};
    float m_Distance = kMinDistance;
    int m_CameraMode = CAMERA_ORBIT;
    zuEntityModel* m_Target = nullptr;
    int m_TrackingEntityId = -1;
};
