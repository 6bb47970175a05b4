// The engine camera: a scene object owning a view and a projection, built
// each frame from one of its modes (free look, orbit, look-at, relative to
// an orientation), smoothed towards its targets by damped springs.
#pragma once

#include "framework/LinearRamp.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/3DObject.h"

class TiXmlElement;

// A scene object whose position lives in the base zu3DObject. Update runs one mode step that moves
// the current angles and position towards their targets and rebuilds m_View; input and most
// setters change only the targets.
class zuCamera : public zu3DObject {
public:
    // The values are not contiguous; Update handles only these five, while SetMode stores any int.
    enum { MODE_FREE = 1, MODE_ORBIT = 2, MODE_LOOKAT = 4, MODE_RELATIVE = 7, MODE_LOOKAT_OBJECT = 8 };
    // Length of each averaging ring; every camera holds two rings of this many vectors.
    enum { HISTORY = 100 };

    zuCamera();
    ~zuCamera() override;

    void GetClassID(uint8_t id[16]) const override;
    void Render(uint8_t) override {}
    void Update(float seconds) override;
    void SetPosition(const D3DXVECTOR3& position) override;
    virtual void HandleInput(float x, float y, float wheel, bool rotate, bool unused, bool pan);
    virtual void Load(const TiXmlElement* element);
    virtual void Save(TiXmlElement* element);
    // Called after loading; a derived camera finds its follow target here.
    virtual void ResolveTarget() {}

    void SetDefaults();
    void Reset() { SetDefaults(); }
    void SetMode(int mode);
    int GetMode() const { return m_Mode; }
    void SetRotationAngles(float pitch, float yaw, float roll);
    // Leaves m_PrevTargetAngles as it was; SpringStep brings it up to date on the next step.
    void SetTargetAngles(const D3DXVECTOR3& angles) { m_TargetAngles = angles; }
    void SetTargetPosition(const D3DXVECTOR3& position) { m_TargetPosition = position; }
    void ResetTargets();
    void StopFollowingAfter(float seconds);
    void StopFollowing();
    // Not owned. Update dereferences it every frame in free, orbit and look-at modes, so it must
    // stay alive until StopFollowing or a new target is set.
    void SetFollowTarget(zu3DObject* target) { m_FollowTarget = target; }
    zu3DObject* GetFollowTarget() const { return m_FollowTarget; }
    // The z component doubles as the orbit distance and sizes the orthographic projection.
    void SetFollowOffset(const D3DXVECTOR3& offset) { m_FollowOffset = offset; }
    const D3DXVECTOR3& GetFollowOffset() const { return m_FollowOffset; }
    void SetOrbitCentre(const D3DXVECTOR3& centre) { m_OrbitCentre = centre; }
    const D3DXVECTOR3& GetOrbitCentre() const { return m_OrbitCentre; }
    void SetHeadingAxis(const D3DXVECTOR3& axis) { m_HeadingAxis = axis; }
    // Read only by the relative mode.
    void SetOrientation(const D3DXQUATERNION& q) { m_Orientation = q; }
    // Mode 2 takes its next angles without smoothing.
    void SkipSmoothingOnce() { m_SkipSmoothingOnce = true; }

    void SetAngleSmoothing(bool on);
    void SetPositionSmoothing(bool on);
    void SetRotationSmoothing(bool on) { SetAngleSmoothing(on); }
    void SetAngleAveraging(bool on);
    void SetPositionAveraging(bool on);
    void SetPanSpeeds(float x, float y, float z) { m_Pan = D3DXVECTOR3(x, y, z); }
    // The same three values serve as both pan and move speeds.
    void SetMoveSpeeds(float x, float y, float z) { SetPanSpeeds(x, y, z); }
    void SetTurnSpeeds(float x, float y, float z) { m_Turn = D3DXVECTOR3(x, y, z); }
    void SetRotateSpeeds(float x, float y, float z) { SetTurnSpeeds(x, y, z); }
    const D3DXVECTOR3& GetMoveSpeeds() const { return m_Pan; }
    const D3DXVECTOR3& GetRotateSpeeds() const { return m_Turn; }
    bool IsPositionSmoothing() const { return m_PositionSmoothing; }
    bool IsRotationSmoothing() const { return m_AngleSmoothing; }
    void SetAngleSpring(float stiffness, float damping, float rest);
    void SetPositionSpring(float stiffness, float damping, float rest);
    void SetFovByDistance(bool on) { m_FovByDistance = on; }
    // SetNearFar does not change the ramp's span; it keeps the values SetDefaults gave it.
    LinearRamp& GetFovRamp() { return m_FovRamp; }

    void GetAxes(D3DXVECTOR3& forward, D3DXVECTOR3& up) const;
    void SetFov(float radians);
    void SetFieldOfView(float radians) { SetFov(radians); }
    float GetFieldOfView() const { return m_Fov; }
    void SetAspect(float ratio);
    void SetNearFar(float nearPlane, float farPlane);
    void SetClipPlanes(float nearPlane, float farPlane) { SetNearFar(nearPlane, farPlane); }
    void SetPerspective(bool perspective);
    void UpdateProjection();
    // Update does not call this, and every mode step rebuilds m_View itself, so its result lasts
    // only until the next Update in those modes.
    void UpdateViewFromAngles();
    // e and z both 0: the plain projection; otherwise the device projection
    // pulled towards the camera.
    void SetProjectionDepthBias(float offset, float distance);
    void SetDepthBias(float offset, float distance) { SetProjectionDepthBias(offset, distance); }
    // A screen point (pixels) with a depth fraction between near and far.
    void Unproject(D3DXVECTOR3& out, const D3DXVECTOR3& screen);
    void ScreenToWorld(D3DXVECTOR3& out, float x, float y, float depth) { Unproject(out, D3DXVECTOR3(x, y, depth)); }

    const D3DXMATRIX* GetViewMatrix() const { return &m_View; }
    const D3DXMATRIX* GetProjectionMatrix() const { return &m_Projection; }
    // Overwritten by the next Update in any of the five modes.
    void SetViewMatrix(const D3DXMATRIX& view) { m_View = view; }
    const D3DXVECTOR3& GetAngles() const { return m_Angles; }
    const D3DXVECTOR3& GetTargetAngles() const { return m_TargetAngles; }
    const D3DXVECTOR3& GetOrbitAngles() const { return m_OrbitAngles; }
    const D3DXVECTOR3& GetTargetOrbitAngles() const { return m_TargetOrbitAngles; }
    void SetTargetOrbitAngles(const D3DXVECTOR3& angles) { m_TargetOrbitAngles = angles; }
    const D3DXVECTOR3& GetTargetPosition() const { return m_TargetPosition; }
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }
    float GetAspect() const { return m_Aspect; }
    float GetOrbitDistance() const { return m_FollowOffset.z; }
    float GetStopTimer() const { return m_StopTimer; }
    bool IsProjectionRebuilt() const { return m_ProjectionRebuilt; }

    // The offset of the orbiting eye from its centre, shared by every camera.
    static D3DXVECTOR3 s_CameraOffset;

protected:
    void SpringStep(D3DXVECTOR3& current, const D3DXVECTOR3& target, D3DXVECTOR3& previousTarget, float dt,
                    bool smoothing, float stiffness, float damping, float rest);
    void UpdateFree(float dt);
    void UpdateOrbit(float dt);
    void UpdateLookAt(float dt);
    void UpdateRelative();
    D3DXVECTOR3 Average(D3DXVECTOR3* ring, bool& refill, int& index, const D3DXVECTOR3& value);

    int m_Mode = 1;
    // The previous copies serve only the change check in Update.
    D3DXMATRIX m_View, m_PrevView, m_Projection, m_PrevProjection;
    // _43 of the last perspective projection; the orthographic branch leaves it as it was.
    float m_ProjectionQ = 0.0f;
    bool m_ProjectionRebuilt = false;
    bool m_Perspective = true;
    float m_Fov = 0.7853982f, m_DefaultFov = 0.7853982f, m_RelativeFov = 1.3f;
    float m_Aspect = 800.0f / 600.0f;
    float m_Near = 0.25f, m_Far = 2000.0f;
    float m_ViewportWidth = 800.0f, m_ViewportHeight = 600.0f;
    D3DXVECTOR3 m_TargetPosition, m_PrevTargetPosition, m_PrevPosition;
    D3DXVECTOR3 m_Angles, m_PrevAngles, m_TargetAngles, m_PrevTargetAngles;
    D3DXVECTOR3 m_OrbitAngles, m_TargetOrbitAngles, m_PrevTargetOrbitAngles;
    zu3DObject* m_FollowTarget = nullptr;
    D3DXVECTOR3 m_FollowOffset;
    // m_OrbitCentre is the user-set centre; m_SmoothedCentre and m_PrevCentre are the spring's
    // current value and previous target for it.
    D3DXVECTOR3 m_OrbitCentre, m_SmoothedCentre, m_PrevCentre;
    D3DXVECTOR3 m_HeadingAxis{0, 0, 1};
    float m_MinDistance = 1.0f, m_MaxDistance = 1000.0f;
    D3DXVECTOR3 m_Pan{0.1f, 0.1f, 0.1f};
    D3DXVECTOR3 m_Turn{1, 1, 1};
    float m_AngleStiffness = 8.0f, m_AngleDamping = 20.0f, m_AngleRest = 0.0001f;
    float m_PositionStiffness = 4.0f, m_PositionDamping = 0.5f, m_PositionRest = 0.1f;
    // While set, SpringStep jumps straight to the target; Update clears it after one mode step.
    bool m_Snap = true;
    bool m_AngleSmoothing = true, m_PositionSmoothing = true;
    bool m_AngleAveraging = false, m_PositionAveraging = false;
    bool m_RefillAngles = true, m_RefillPositions = true;
    // Written at ring indices shared by all cameras, and refilled whole when the matching refill
    // flag is set.
    D3DXVECTOR3 m_AngleHistory[HISTORY];
    D3DXVECTOR3 m_PositionHistory[HISTORY];
    bool m_FovByDistance = false;
    LinearRamp m_FovRamp{0.25f, 2000.0f, 0.7853982f, 0.7853982f};
    float m_StopTimer = 0.0f;
    bool m_StopTimerRunning = false;
    // Identity at start; relative mode takes its base yaw from it.
    D3DXQUATERNION m_Orientation{0, 0, 0, 1};
    bool m_SkipSmoothingOnce = false;
};
