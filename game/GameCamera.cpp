// The player's camera: base point on the terrain, edge scrolling, zoom, tilt
// and turn, following an entity, free flight, and its saved-game element.
#include "game/GameCamera.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/Startup.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "terrain/Terrain.h"
#include "world/EntityModel.h"

#include <algorithm>

namespace {

// Edge scrolling runs this fast at the nearest zoom and three times as fast
// at the farthest.
constexpr float kNearScrollSpeed = 20.0f;
constexpr float kFarScrollSpeed = 60.0f;
// Zooming in below this distance also tilts the view down to the ground.
constexpr float kTiltBelowDistance = 120.0f;

D3DXVECTOR3 Flattened(D3DXVECTOR3 v) {
    v.y = 0.0f;
    D3DXVec3Normalize(&v, &v);
    return v;
}

}  // namespace

GameCamera::GameCamera() {
    m_Near = 1.0f;
    m_Far = 3000.0f;
    SetRotationAngles(0.15f, -25.0f, 0.0f);
    UpdateProjection();
    m_FovRamp.Set(m_Near, m_Far, m_Fov, m_Fov);
}

GameCamera::~GameCamera() = default;

D3DXVECTOR3 GameCamera::GroundRight() const { return Flattened(D3DXVECTOR3(m_View._11, m_View._21, m_View._31)); }

D3DXVECTOR3 GameCamera::GroundForward() const { return Flattened(D3DXVECTOR3(m_View._13, m_View._23, m_View._33)); }

void GameCamera::Update(float dt) {
    if (m_CameraMode == CAMERA_FOLLOW && !m_Target) m_CameraMode = CAMERA_ORBIT;
    if (m_CameraMode == CAMERA_FREE) return;
    if (m_CameraMode == CAMERA_FOLLOW) {
        FollowTarget(m_Target);
        return;
    }

    // Scrolling when the mouse touches a screen edge; faster when zoomed out.
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!gui || !graphics) return;
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);
    if (width <= 0 || height <= 0) return;
    const guiPoint mouse = gui->GetMousePosition();
    const float speed =
        (m_Distance - kMinDistance) / (kMaxDistance - kMinDistance) * (kFarScrollSpeed - kNearScrollSpeed) +
        kNearScrollSpeed;
    const float step = dt * speed;
    const D3DXVECTOR3 right = GroundRight(), forward = GroundForward();
    const bool left = mouse.x <= 1, top = mouse.y <= 1, rightEdge = mouse.x >= width - 1,
               bottom = mouse.y >= height - 1;
    if (left) m_BasePosition -= right * step;
    if (top) m_BasePosition += forward * step;
    if (rightEdge) m_BasePosition += right * step;
    if (bottom) m_BasePosition -= forward * step;
    if (left || top || rightEdge || bottom) PlaceCamera();
}

void GameCamera::SetPosition(const D3DXVECTOR3& position) {
    zuCamera::SetPosition(position);
    m_BasePosition = position;
    Update(0.0f);
    if (m_CameraMode != CAMERA_FREE) PlaceCamera();
}

void GameCamera::HandleInput(float dx, float dy, float dz, bool tiltAndTurn, bool turn, bool pan) {
    // The base camera's speeds: pan x, pan y and zoom; turn, tilt and tilt
    // with zoom.
    const float turnSpeed = m_Turn.x, tiltSpeed = m_Turn.y, zoomTiltSpeed = m_Turn.z;
    if (m_CameraMode == CAMERA_FREE) {
        D3DXVECTOR3 position = m_Position;
        if (tiltAndTurn) {
            m_Angles.x += dy * tiltSpeed * 0.01f;
            m_Angles.y += dx * turnSpeed * 0.01f;
        } else if (pan) {
            position += D3DXVECTOR3(m_View._11, m_View._21, m_View._31) * dx * m_Pan.x;
            position += D3DXVECTOR3(m_View._12, m_View._22, m_View._32) * dy * m_Pan.y;
        }
        position += D3DXVECTOR3(m_View._13, m_View._23, m_View._33) * dz * m_Pan.z;
        zuCamera::SetPosition(position);
        UpdateViewFromAngles();
        return;
    }

    m_Distance = std::clamp(m_Distance - dz * m_Pan.z, kMinDistance, kMaxDistance);
    if (m_Distance < kTiltBelowDistance)
        m_Angles.x = std::clamp(m_Angles.x - dz * zoomTiltSpeed * 0.001f, kMinPitch, kMaxPitch);
    if (turn || zuStartup::ctrl) {
        m_Angles.y += dx * turnSpeed * 0.01f;
        UpdateViewFromAngles();
    }
    PlaceCamera();
}

void GameCamera::Pan(float right, float forward) {
    m_BasePosition += GroundRight() * right + GroundForward() * forward;
    PlaceCamera();
}

void GameCamera::SetZoom(float fraction) {
    m_Distance = std::clamp(fraction * kMaxDistance, kMinDistance, kMaxDistance);
    if (fraction == 1.0f) m_Angles.x = kMaxPitch;
    PlaceCamera();
}

void GameCamera::SetTarget(bool follow, zuEntityModel* entity) {
    m_Target = entity;
    m_CameraMode = (follow && entity) ? CAMERA_FOLLOW : CAMERA_ORBIT;
}

void GameCamera::FollowTarget(zuEntityModel* entity) {
    if (!entity) return;
    m_BasePosition = entity->GetPosition();
    if (m_CameraMode == CAMERA_FOLLOW) SetTarget(true, entity);
    if (m_CameraMode != CAMERA_FREE) PlaceCamera();
}

void GameCamera::PlaceCamera() {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!terrain) {
        UpdateViewFromAngles();
        return;
    }
    if (m_BasePosition.x < 0.0f) m_BasePosition.x = 0.0f;
    if (m_BasePosition.z < 0.0f) m_BasePosition.z = 0.0f;
    if (m_BasePosition.x > terrain->GetWidth()) m_BasePosition.x = terrain->GetWidth();
    if (m_BasePosition.z > terrain->GetLength()) m_BasePosition.z = terrain->GetLength();
    m_BasePosition.y = terrain->GetHeight(m_BasePosition.x, m_BasePosition.z);

    // The viewing direction of the current angles, not of the last view
    // built: a tilt or a load just before must not put the eye off the line
    // through the base point.
    UpdateViewFromAngles();
    D3DXVECTOR3 direction(m_View._13, m_View._23, m_View._33);
    D3DXVec3Normalize(&direction, &direction);
    D3DXVECTOR3 eye = m_BasePosition - direction * m_Distance;
    const float lowest = terrain->GetHeight(eye.x, eye.z) + kGroundClearance;
    if (eye.y < lowest) eye.y = lowest;
    zuCamera::SetPosition(eye);
    UpdateViewFromAngles();
}

void GameCamera::ForgetTarget(const zuEntity* entity) {
    if (entity && entity == m_Target) m_Target = nullptr;
}

void GameCamera::ResolveTarget() {
    if (m_TrackingEntityId < 0) return;
    m_Target = m_World ? dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(m_TrackingEntityId)) : nullptr;
}

void GameCamera::Load(const TiXmlElement* element) {
    if (!element) return;
    zuCamera::Load(element);
    zuFileIO::ReadFloatChild("basePosX", element, m_BasePosition.x);
    zuFileIO::ReadFloatChild("basePosY", element, m_BasePosition.y);
    zuFileIO::ReadFloatChild("basePosZ", element, m_BasePosition.z);
    zuFileIO::ReadFloatChild("baseOffset", element, m_Distance);
    int mode = 0;
    if (zuFileIO::ReadIntChild("mode", element, mode)) {
        if (mode >= CAMERA_ORBIT && mode <= CAMERA_FOLLOW) m_CameraMode = mode;
        else g_Log.Log(0x501, "Camera data: %d is not a camera mode.", mode);
    }
    zuFileIO::ReadIntChild("trackingEntity", element, m_TrackingEntityId);

    // Putting the eye back through SetPosition placed it in the mode the
    // camera had before; show the saved view: free flight from the saved eye,
    // the other modes from the saved base point.
    if (m_CameraMode == CAMERA_FREE) {
        D3DXVECTOR3 eye;
        zuFileIO::ReadFloatChild("posX", element, eye.x);
        zuFileIO::ReadFloatChild("posY", element, eye.y);
        zuFileIO::ReadFloatChild("posZ", element, eye.z);
        zuCamera::SetPosition(eye);
        UpdateViewFromAngles();
    } else {
        PlaceCamera();
    }
}

void GameCamera::Save(TiXmlElement* element) {
    if (!element) return;
    zuCamera::Save(element);
    zuFileIO::WriteFloatElement(element, "basePosX", m_BasePosition.x);
    zuFileIO::WriteFloatElement(element, "basePosY", m_BasePosition.y);
    zuFileIO::WriteFloatElement(element, "basePosZ", m_BasePosition.z);
    zuFileIO::WriteFloatElement(element, "baseOffset", m_Distance);
    zuFileIO::WriteIntElement(element, "mode", m_CameraMode);
    if (m_Target) zuFileIO::WriteIntElement(element, "trackingEntity", m_Target->GetEntityID());
}
