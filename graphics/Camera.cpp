// The engine camera's modes, springs, input, picking and saved state.
#include "graphics/Camera.h"

#include "framework/FileIO.h"
#include "framework/MathHelpers.h"
#include "graphics/GraphicsManager.h"

#include <algorithm>
#include <cmath>

// Written by UpdateOrbit of every camera in orbit mode, so it holds the offset of whichever camera
// ran that step last.
D3DXVECTOR3 zuCamera::s_CameraOffset;

namespace {

// Half-turn used to unwrap the orbit yaw across the +-pi seam.
constexpr float kPi = 3.14159265f;
// Pitch limit for orbit and relative input, so the view never tips past straight up or straight
// down.
constexpr float kHalfPi = 1.5707964f;

// The averaging rings of every camera share their write positions.
int g_AngleHistoryIndex = 0;
int g_PositionHistoryIndex = 0;

// Rotates a direction by a yaw-pitch-roll matrix; TransformNormal ignores translation. Callers
// pass m_Angles.y as yaw and m_Angles.x as pitch, so angle vectors keep pitch in x and yaw in y.
D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, float yaw, float pitch, float roll) {
    D3DXMATRIX r;
    D3DXMatrixRotationYawPitchRoll(&r, yaw, pitch, roll);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &r);
    return out;
}

// Same, with the rotation taken from a quaternion such as a follow target's rotation.
D3DXVECTOR3 RotatedByQuaternion(const D3DXVECTOR3& v, const D3DXQUATERNION& q) {
    D3DXMATRIX r;
    D3DXMatrixRotationQuaternion(&r, &q);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &r);
    return out;
}

}  // namespace

// SetDefaults repeats the in-class initial values and also places the base object at the start
// position.
zuCamera::zuCamera() { SetDefaults(); }

zuCamera::~zuCamera() {
    // The frame must not go on drawing decals from a camera that is gone.
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && graphics->GetCurrentCamera() == this) graphics->SetCurrentCamera(nullptr);
}

void zuCamera::GetClassID(uint8_t id[16]) const { WriteClassID(id, 0x7A75C4A1, 0x0B2E4F10, 0x9C31D7E2, 0x00000110); }

// Resets every setting: free mode, a quarter-pi field of view, the default springs and an identity
// view. m_Snap is raised so the first Update jumps straight to the targets, and the projection is
// built before being copied to m_PrevProjection so the first change check compares like with like.
void zuCamera::SetDefaults() {
    m_Mode = 1;
    m_Perspective = true;
    m_Fov = m_DefaultFov = 0.7853982f;
    m_RelativeFov = 1.3f;
    m_Aspect = 800.0f / 600.0f;
    m_Near = 0.25f;
    m_Far = 2000.0f;
    m_ViewportWidth = 800.0f;
    m_ViewportHeight = 600.0f;
    // Current, target and previous target all start equal, so no spring has anything to move.
    const D3DXVECTOR3 start(0, 60, -100);
    zu3DObject::SetPosition(start);
    m_TargetPosition = m_PrevTargetPosition = start;
    m_PrevPosition = start;
    m_Angles = m_PrevAngles = m_TargetAngles = m_PrevTargetAngles = D3DXVECTOR3();
    m_OrbitAngles = m_TargetOrbitAngles = m_PrevTargetOrbitAngles = D3DXVECTOR3();
    m_FollowTarget = nullptr;
    m_FollowOffset = m_OrbitCentre = m_SmoothedCentre = m_PrevCentre = D3DXVECTOR3();
    m_HeadingAxis = D3DXVECTOR3(0, 0, 1);
    m_MinDistance = 1.0f;
    m_MaxDistance = 1000.0f;
    m_Pan = D3DXVECTOR3(0.1f, 0.1f, 0.1f);
    m_Turn = D3DXVECTOR3(1, 1, 1);
    SetAngleSpring(8.0f, 20.0f, 0.0001f);
    SetPositionSpring(4.0f, 0.5f, 0.1f);
    m_Snap = true;
    m_AngleSmoothing = m_PositionSmoothing = true;
    m_AngleAveraging = m_PositionAveraging = false;
    m_RefillAngles = m_RefillPositions = true;
    m_FovByDistance = false;
    // Equal end values give a constant field of view over the near..far span until the ramp is
    // changed through GetFovRamp.
    m_FovRamp = LinearRamp(m_Near, m_Far, m_Fov, m_Fov);
    m_StopTimer = 0.0f;
    m_StopTimerRunning = false;
    D3DXQuaternionIdentity(&m_Orientation);
    m_SkipSmoothingOnce = false;
    D3DXMatrixIdentity(&m_View);
    m_PrevView = m_View;
    UpdateProjection();
    m_PrevProjection = m_Projection;
}

void zuCamera::SetAngleSpring(float stiffness, float damping, float rest) {
    m_AngleStiffness = stiffness, m_AngleDamping = damping, m_AngleRest = rest;
}

void zuCamera::SetPositionSpring(float stiffness, float damping, float rest) {
    m_PositionStiffness = stiffness, m_PositionDamping = damping, m_PositionRest = rest;
}

// Entering free or orbit copies the targets into the current angles so the springs do not swing
// the camera from stale values. Relative mode drives m_Angles directly from input, so it starts at
// zero with its own wider field of view. Other values, such as 3, change only m_Mode.
void zuCamera::SetMode(int mode) {
    m_Mode = mode;
    if (mode == MODE_FREE || mode == MODE_ORBIT) {
        m_Angles = m_PrevTargetAngles = m_TargetAngles;
        m_OrbitAngles = m_PrevTargetOrbitAngles = m_TargetOrbitAngles;
    }
    if (mode == MODE_FREE || mode == MODE_ORBIT || mode == MODE_LOOKAT || mode == MODE_LOOKAT_OBJECT) {
        SetFov(m_DefaultFov);
    } else if (mode == MODE_RELATIVE) {
        m_Angles = D3DXVECTOR3();
        SetFov(m_RelativeFov);
    }
}

void zuCamera::SetPosition(const D3DXVECTOR3& position) {
    m_TargetPosition = position;
    zu3DObject::SetPosition(position);
}

// Outside relative mode the targets follow too, otherwise the springs would pull the angles back.
// The averaging ring refills from the next value so older angles do not leak into the average.
void zuCamera::SetRotationAngles(float pitch, float yaw, float roll) {
    m_Angles = D3DXVECTOR3(pitch, yaw, roll);
    m_RefillAngles = true;
    if (m_Mode != MODE_RELATIVE) m_TargetAngles = m_PrevTargetAngles = m_Angles;
}

// Clearing m_FollowOffset also sets the orbit distance, its z, to zero. m_Snap makes the next
// Update jump without smoothing.
void zuCamera::ResetTargets() {
    m_Snap = true;
    m_FollowOffset = D3DXVECTOR3();
    m_TargetAngles = m_PrevTargetAngles = m_Angles;
    m_TargetOrbitAngles = m_PrevTargetOrbitAngles = m_OrbitAngles;
    m_TargetPosition = m_PrevTargetPosition = m_Position;
}

// A running countdown is never restarted or shortened. Example: StopFollowingAfter(2) followed by
// Update(0.5) four times stops following on the fourth update; zero or a negative time stops at
// once.
void zuCamera::StopFollowingAfter(float seconds) {
    if (m_StopTimerRunning) return;
    if (seconds > 0.0f) {
        m_StopTimer = seconds;
        m_StopTimerRunning = true;
    } else {
        StopFollowing();
    }
}

void zuCamera::StopFollowing() {
    m_FollowTarget = nullptr;
    m_StopTimer = 0.0f;
    m_StopTimerRunning = false;
}

// Turning smoothing on turns averaging off; turning it off leaves averaging as it was.
void zuCamera::SetAngleSmoothing(bool on) {
    m_AngleSmoothing = on;
    if (on) m_AngleAveraging = false;
}

void zuCamera::SetPositionSmoothing(bool on) {
    m_PositionSmoothing = on;
    if (on) m_PositionAveraging = false;
}

// The refill makes the first averaged value equal the current one rather than a mix with old
// entries.
void zuCamera::SetAngleAveraging(bool on) {
    m_AngleAveraging = on;
    m_RefillAngles = true;
}

void zuCamera::SetPositionAveraging(bool on) {
    m_PositionAveraging = on;
    m_RefillPositions = true;
}

// The view matrix holds the camera axes in its columns: the third column is forward and the second
// is up, both in world space.
void zuCamera::GetAxes(D3DXVECTOR3& forward, D3DXVECTOR3& up) const {
    forward = D3DXVECTOR3(m_View._13, m_View._23, m_View._33);
    up = D3DXVECTOR3(m_View._12, m_View._22, m_View._32);
}

void zuCamera::SetFov(float radians) {
    m_Fov = radians;
    UpdateProjection();
}

void zuCamera::SetAspect(float ratio) {
    m_Aspect = ratio;
    UpdateProjection();
}

void zuCamera::SetNearFar(float nearPlane, float farPlane) {
    m_Near = nearPlane;
    m_Far = farPlane;
    UpdateProjection();
}

void zuCamera::SetPerspective(bool perspective) {
    m_Perspective = perspective;
    UpdateProjection();
}

// The orthographic volume is sized from the orbit distance (m_FollowOffset.z): distance 10 with
// aspect 1.333 gives a 13.33 by 10 view. m_ProjectionQ keeps _43 of the perspective matrix only.
void zuCamera::UpdateProjection() {
    if (m_Perspective) {
        D3DXMatrixPerspectiveFovLH(&m_Projection, m_Fov, m_Aspect, m_Near, m_Far);
        m_ProjectionQ = m_Projection._43;
    } else {
        const float distance = m_FollowOffset.z;
        D3DXMatrixOrthoLH(&m_Projection, distance * m_Aspect, distance, m_Near, m_Far);
    }
    m_ProjectionRebuilt = true;
}

// Builds the inverse camera transform: translate by the negated position, then apply the negated
// roll, yaw and pitch; zero angles skip their matrix. A differing view raises the frame changed
// flag at once, while m_PrevView itself is brought up to date only by Update.
void zuCamera::UpdateViewFromAngles() {
    D3DXMATRIX view, r;
    D3DXMatrixTranslation(&view, -m_Position.x, -m_Position.y, -m_Position.z);
    if (m_Angles.z != 0.0f) view *= *D3DXMatrixRotationZ(&r, -m_Angles.z);
    if (m_Angles.y != 0.0f) view *= *D3DXMatrixRotationY(&r, -m_Angles.y);
    if (m_Angles.x != 0.0f) view *= *D3DXMatrixRotationX(&r, -m_Angles.x);
    m_View = view;
    if (!(m_View == m_PrevView))
        if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->SetFrameChangedFlag(true);
}

// With smoothing off or m_Snap set the value jumps to the target; otherwise ApplySpring moves it.
// The previous target is always brought up to date, so the next step starts from this target.
void zuCamera::SpringStep(D3DXVECTOR3& current, const D3DXVECTOR3& target, D3DXVECTOR3& previousTarget, float dt,
                          bool smoothing, float stiffness, float damping, float rest) {
    if (!smoothing || m_Snap) current = target;
    else ApplySpring(current, target, previousTarget, dt, stiffness, damping, rest);
    previousTarget = target;
}

// Refill writes value into all HISTORY slots, so the first result equals value. The index advances
// before writing and wraps (99 becomes 0), and the result is the mean of all slots. The index is
// shared by all cameras, so two averaging cameras interleave their writes.
D3DXVECTOR3 zuCamera::Average(D3DXVECTOR3* ring, bool& refill, int& index, const D3DXVECTOR3& value) {
    if (refill) {
        std::fill(ring, ring + HISTORY, value);
        refill = false;
    }
    index = (index + 1) % HISTORY;
    ring[index] = value;
    D3DXVECTOR3 sum;
    for (int i = 0; i < HISTORY; ++i) sum += ring[i];
    return sum / static_cast<float>(HISTORY);
}

// The stop countdown runs first, so following ends before the mode step. m_Snap is cleared after
// one mode step, so a snap lasts one frame. The previous copies are stored only when something
// differs, and then the frame changed flag is raised.
void zuCamera::Update(float dt) {
    if (m_StopTimerRunning) {
        m_StopTimer -= dt;
        if (m_StopTimer <= 0.0f) StopFollowing();
    }
    switch (m_Mode) {
    case MODE_FREE: UpdateFree(dt); break;
    case MODE_ORBIT: UpdateOrbit(dt); break;
    case MODE_LOOKAT:
    case MODE_LOOKAT_OBJECT: UpdateLookAt(dt); break;
    case MODE_RELATIVE: UpdateRelative(); break;
    default: break;
    }
    m_Snap = false;
    zu3DObject::Update(dt);
    if (!(m_View == m_PrevView) || !(m_Projection == m_PrevProjection) || m_Angles != m_PrevAngles ||
        m_Position != m_PrevPosition) {
        if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) g->SetFrameChangedFlag(true);
        m_PrevView = m_View;
        m_PrevProjection = m_Projection;
        m_PrevAngles = m_Angles;
        m_PrevPosition = m_Position;
    }
}

void zuCamera::UpdateFree(float dt) {
    // The follow offset is turned with the target's rotation, so it stays fixed relative to the
    // target.
    if (m_FollowTarget) {
        m_TargetPosition =
            *m_FollowTarget->GetPosition() + RotatedByQuaternion(m_FollowOffset, *m_FollowTarget->GetRotation());
    }
    SpringStep(m_Angles, m_TargetAngles, m_PrevTargetAngles, dt, m_AngleSmoothing, m_AngleStiffness, m_AngleDamping,
               m_AngleRest);
    // A copy is smoothed and written through the base SetPosition; the camera's own SetPosition
    // would also overwrite m_TargetPosition with the smoothed value.
    D3DXVECTOR3 position = m_Position;
    SpringStep(position, m_TargetPosition, m_PrevTargetPosition, dt, m_PositionSmoothing, m_PositionStiffness,
               m_PositionDamping, m_PositionRest);
    zu3DObject::SetPosition(position);
    const D3DXVECTOR3 look = m_Position + Rotated(D3DXVECTOR3(0, 0, 1), m_Angles.y, m_Angles.x, m_Angles.z);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&m_View, &m_Position, &look, &up);
}

void zuCamera::UpdateOrbit(float dt) {
    D3DXVECTOR3 centre = m_OrbitCentre;
    if (m_FollowTarget) {
        centre = *m_FollowTarget->GetPosition() + D3DXVECTOR3(m_FollowOffset.x, m_FollowOffset.y, 0.0f);
        const D3DXVECTOR3 heading = RotatedByQuaternion(m_HeadingAxis, *m_FollowTarget->GetRotation());
        // atan2(x, z) gives 0 for a heading along +z and pi/2 along +x.
        m_TargetOrbitAngles.y = std::atan2(heading.x, heading.z);
    }
    // Take the short way round when the heading crosses the +-pi seam.
    float& target = m_TargetOrbitAngles.y;
    float& current = m_OrbitAngles.y;
    // Example: current -3.0 and target 3.0 differ by 6.0, more than pi, so target becomes 3.0 -
    // 6.283 = -3.283 and the camera turns 0.283 instead of 6.0.
    if (current < 0.0f && target > 0.0f && target - current > kPi) target -= 2 * kPi;
    else if (current > 0.0f && target < 0.0f && current - target > kPi) target += 2 * kPi;
    // If the target has jumped more than pi from the previous target, the previous target and the
    // current yaw move by the same full turn, keeping them on the target's side of the seam.
    if (target < m_PrevTargetOrbitAngles.y - kPi) {
        m_PrevTargetOrbitAngles.y -= 2 * kPi;
        current -= 2 * kPi;
    } else if (target > m_PrevTargetOrbitAngles.y + kPi) {
        m_PrevTargetOrbitAngles.y += 2 * kPi;
        current += 2 * kPi;
    }
    // The skip flag covers this one step and is cleared at the end of the method.
    const bool smooth = !m_SkipSmoothingOnce;
    SpringStep(m_OrbitAngles, m_TargetOrbitAngles, m_PrevTargetOrbitAngles, dt, smooth && m_AngleSmoothing,
               m_AngleStiffness, m_AngleDamping, m_AngleRest);
    SpringStep(m_Angles, m_TargetAngles, m_PrevTargetAngles, dt, smooth && m_AngleSmoothing, m_AngleStiffness,
               m_AngleDamping, m_AngleRest);
    if (m_AngleAveraging) m_Angles = Average(m_AngleHistory, m_RefillAngles, g_AngleHistoryIndex, m_Angles);

    const float distance = m_FollowOffset.z;
    // The eye sits distance behind the centre, turned by the summed yaw and the negated pitch; the
    // result goes into the shared static.
    s_CameraOffset = Rotated(D3DXVECTOR3(0, 0, -distance), m_Angles.y + m_OrbitAngles.y, -m_Angles.x, 0.0f);
    SpringStep(m_SmoothedCentre, centre, m_PrevCentre, dt, m_PositionSmoothing, m_PositionStiffness,
               m_PositionDamping, m_PositionRest);
    D3DXVECTOR3 smoothed = m_SmoothedCentre;
    // With position averaging on, the eye follows the mean of the raw centres and the spring
    // result is not used, though the spring still advances.
    if (m_PositionAveraging) smoothed = Average(m_PositionHistory, m_RefillPositions, g_PositionHistoryIndex, centre);
    const D3DXVECTOR3 eye = smoothed + s_CameraOffset;
    // The camera's own SetPosition, so m_TargetPosition follows the eye.
    SetPosition(eye);

    // The view is built by hand with forward aimed at the unsmoothed centre, even when the eye
    // lags behind it.
    D3DXVECTOR3 forward = centre - eye, right, up(0, 1, 0);
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Cross(&right, &up, &forward);
    // Looking straight up or down makes up x forward nearly zero; right then comes from the yaw
    // alone, so yaw 0 gives (1, 0, 0).
    if (D3DXVec3Length(&right) < 0.01f) {
        const float yaw = m_Angles.y + m_OrbitAngles.y;
        right = D3DXVECTOR3(std::cos(yaw), 0.0f, -std::sin(yaw));
    }
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &forward, &right);
    // Columns hold right, up and forward; the last row is minus the eye projected on each axis,
    // the layout of a left-handed look-at view.
    m_View = D3DXMATRIX(right.x, up.x, forward.x, 0, right.y, up.y, forward.y, 0, right.z, up.z, forward.z, 0,
                        -D3DXVec3Dot(&eye, &right), -D3DXVec3Dot(&eye, &up), -D3DXVec3Dot(&eye, &forward), 1);
    // The orthographic size depends on the orbit distance, which input may have changed since the
    // last frame.
    if (!m_Perspective) UpdateProjection();
    m_SkipSmoothingOnce = false;
}

// Shared by both look-at modes. With a follow target the camera aims at the target's position;
// otherwise it looks along its angles as the free mode does.
void zuCamera::UpdateLookAt(float dt) {
    SpringStep(m_Angles, m_TargetAngles, m_PrevTargetAngles, dt, m_AngleSmoothing, m_AngleStiffness, m_AngleDamping,
               m_AngleRest);
    D3DXVECTOR3 position = m_Position;
    SpringStep(position, m_TargetPosition, m_PrevTargetPosition, dt, m_PositionSmoothing, m_PositionStiffness,
               m_PositionDamping, m_PositionRest);
    zu3DObject::SetPosition(position);
    D3DXVECTOR3 look;
    if (m_FollowTarget) {
        look = *m_FollowTarget->GetPosition();
        if (m_FovByDistance) {
            D3DXVECTOR3 d = look - m_Position;
            // The projection is rebuilt on every frame that takes its field of view from the ramp.
            m_Fov = m_FovRamp.Evaluate(D3DXVec3Length(&d));
            UpdateProjection();
        }
    } else {
        look = m_Position + Rotated(D3DXVECTOR3(0, 0, 1), m_Angles.y, m_Angles.x, m_Angles.z);
    }
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&m_View, &m_Position, &look, &up);
}

// No springs and no dt: the view follows m_Angles at once. The base yaw is where the orientation's
// up vector points horizontally; pointing straight up gives no direction, which the guard maps to
// 0. Here x is applied as yaw and y as pitch, matching how HandleInput writes them in this mode.
void zuCamera::UpdateRelative() {
    const D3DXVECTOR3 top = RotatedByQuaternion(D3DXVECTOR3(0, 1, 0), m_Orientation);
    const float baseYaw = (top.x == 0.0f && top.z == 0.0f) ? 0.0f : std::atan2(top.x, top.z);
    D3DXMATRIX view, r;
    D3DXMatrixTranslation(&view, -m_Position.x, -m_Position.y, -m_Position.z);
    view *= *D3DXMatrixRotationY(&r, m_Angles.x - baseYaw);
    view *= *D3DXMatrixRotationX(&r, m_Angles.y);
    m_View = view;
}

// Camera axes come from the view columns. Turn deltas are scaled by 0.01, so with a turn speed of
// 1 a 100-unit move changes an angle by one radian. Free mode moves the target along world z with
// the wheel, not along forward. The fifth argument is not read.
void zuCamera::HandleInput(float x, float y, float wheel, bool rotate, bool, bool pan) {
    D3DXVECTOR3 right(m_View._11, m_View._21, m_View._31), up(m_View._12, m_View._22, m_View._32),
        forward(m_View._13, m_View._23, m_View._33);
    switch (m_Mode) {
    case MODE_FREE:
        m_TargetAngles.x += y * m_Turn.y * 0.01f;
        m_TargetAngles.y += x * m_Turn.x * 0.01f;
        m_TargetPosition.z += wheel * m_Turn.z * 0.1f;
        break;
    case MODE_ORBIT:
        // Example: distance 10, wheel 5 and pan speed 0.1 give 9.5, then clamped to the min..max
        // distance, 1..1000 by default.
        m_FollowOffset.z = std::clamp(m_FollowOffset.z - wheel * m_Pan.z, m_MinDistance, m_MaxDistance);
        if (rotate) {
            m_TargetAngles.x = std::clamp(m_TargetAngles.x + y * m_Turn.y * 0.01f, -kHalfPi, kHalfPi);
            m_TargetAngles.y += x * m_Turn.x * 0.01f;
        } else if (pan) {
            // The centre moves against the input along the camera's own right and up axes.
            m_OrbitCentre -= right * x * m_Pan.x + up * y * m_Pan.y;
        }
        break;
    case MODE_LOOKAT:
    case MODE_LOOKAT_OBJECT:
        if (rotate) {
            m_TargetAngles.x += y * m_Turn.y * 0.01f;
            m_TargetAngles.y += x * m_Turn.x * 0.01f;
        } else if (pan) {
            m_TargetPosition += right * x * m_Pan.x + up * y * m_Pan.y;
        }
        m_TargetPosition += forward * wheel * m_Pan.z;
        break;
    case MODE_RELATIVE:
        if (rotate) {
            // Relative mode writes the angles directly, bypassing the targets and springs.
            m_Angles.x -= x * m_Turn.x * 0.01f;
            m_Angles.y = std::clamp(m_Angles.y + y * m_Turn.y * 0.01f, -kHalfPi, kHalfPi);
        }
        break;
    default: break;
    }
}

// The viewport size is refreshed only if the manager reports a positive size; otherwise the last
// known size stays. Example: x 400 on an 800-wide viewport maps to 0, the centre, and y is flipped
// so the top row gives +half. Depth is linear: z 0 is the near plane and z 1 the far plane. The
// view-space point, scaled by depth, goes through the inverse view into world space.
void zuCamera::Unproject(D3DXVECTOR3& out, const D3DXVECTOR3& screen) {
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) {
        int w = 0, h = 0;
        g->GetViewportSize(w, h);
        if (w > 0 && h > 0) {
            m_ViewportWidth = static_cast<float>(w);
            m_ViewportHeight = static_cast<float>(h);
        }
    }
    const float half = std::tan(m_Fov / 2.0f);
    // The default aspect ratio, not the viewport's, as the pick ray always was.
    const float x = half * (screen.x / (m_ViewportWidth / 2.0f) - 1.0f) * 1.33333f;
    const float y = half * (1.0f - screen.y / (m_ViewportHeight / 2.0f));
    const float depth = m_Near + (m_Far - m_Near) * screen.z;
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &m_View);
    const D3DXVECTOR3 p(x * depth, y * depth, depth);
    D3DXVec3TransformCoord(&out, &p, &inverse);
}

// Both zero restores the camera's own projection. Otherwise the device's current projection is
// read back, so successive non-zero calls compound until a zero call restores it. Example: e 1, z
// 10, near 0.25, far 2000 give g = -1000 / 220027.5, about -0.0045, so _43 shrinks by about 0.45%.
void zuCamera::SetProjectionDepthBias(float e, float z) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    if (e == 0.0f && z == 0.0f) {
        device->SetTransform(D3DTS_PROJECTION, &m_Projection);
        return;
    }
    D3DXMATRIX projection;
    device->GetTransform(D3DTS_PROJECTION, &projection);
    const float g = e * (m_Far * -2.0f * m_Near) / (z * (m_Far + m_Near) * (e + z));
    projection._43 *= 1.0f + g;
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

// Both setters used here also set the targets, and the rotation setter refills the averaging ring,
// so a loaded camera starts at rest.
void zuCamera::Load(const TiXmlElement* element) {
    if (!element) return;
    D3DXVECTOR3 position, angles;
    zuFileIO::ReadFloatChild("posX", element, position.x);
    zuFileIO::ReadFloatChild("posY", element, position.y);
    zuFileIO::ReadFloatChild("posZ", element, position.z);
    zuFileIO::ReadFloatChild("rotX", element, angles.x);
    zuFileIO::ReadFloatChild("rotY", element, angles.y);
    zuFileIO::ReadFloatChild("rotZ", element, angles.z);
    SetPosition(position);
    SetRotationAngles(angles.x, angles.y, angles.z);
}

// Writes the current position and angles, not the targets, under the same child names Load reads.
void zuCamera::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::WriteFloatElement(element, "posX", m_Position.x);
    zuFileIO::WriteFloatElement(element, "posY", m_Position.y);
    zuFileIO::WriteFloatElement(element, "posZ", m_Position.z);
    zuFileIO::WriteFloatElement(element, "rotX", m_Angles.x);
    zuFileIO::WriteFloatElement(element, "rotY", m_Angles.y);
    zuFileIO::WriteFloatElement(element, "rotZ", m_Angles.z);
}
