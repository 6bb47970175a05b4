/*
 * Scene-node base whose world matrix is built from a quaternion rotation and a position.
 * UpdateTransform passes the finished matrix to each direct child through SetMatrix. Children are
 * raw pointers that hold one reference each: AddChild takes it, and RemoveChildAndRelease or
 * RemoveAllChildren gives it back. The tree passes for device objects recurse through all
 * children. They share the valid flag, so a node is initialised or restored only while that flag
 * is false.
 */
#include "world/3DObject.h"

#include <algorithm>
#include <cstring>

// The rotation starts as the identity quaternion, which matches the identity world matrix.
zu3DObject::zu3DObject() : m_Rotation(0, 0, 0, 1) {
    D3DXMatrixIdentity(&m_World);
    D3DXMatrixIdentity(&m_Local);
}

zu3DObject::~zu3DObject() { RemoveAllChildren(); }

void zu3DObject::WriteClassID(uint8_t id[16], uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t words[4] = {a, b, c, d};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i) id[w * 4 + i] = static_cast<uint8_t>(words[w] >> (8 * i));
}

void zu3DObject::GetClassID(uint8_t id[16]) const {
    // {4F566441-A138-11D5-9CF6-0001023E5510}
    WriteClassID(id, 0x4F566441, 0x11D5A138, 0x0100F69C, 0x10553E02);
}

void zu3DObject::RestoreDeviceObjectsTree() {
    // Skips the restore when the node is already valid, but still recurses, and each child checks
    // its own flag.
    if (!m_DeviceObjectsValid) RestoreDeviceObjects();
    m_DeviceObjectsValid = true;
    for (zu3DObject* child : m_Children) child->RestoreDeviceObjectsTree();
}

void zu3DObject::InvalidateDeviceObjectsTree() {
    // Invalidates unconditionally, so the next restore or init pass rebuilds every node.
    InvalidateDeviceObjects();
    m_DeviceObjectsValid = false;
    for (zu3DObject* child : m_Children) child->InvalidateDeviceObjectsTree();
}

void zu3DObject::InitDeviceObjectsTree() {
    // Uses the same flag as restore, so a node initialised here is skipped by a restore pass until
    // it is invalidated.
    if (!m_DeviceObjectsValid) InitDeviceObjects();
    m_DeviceObjectsValid = true;
    for (zu3DObject* child : m_Children) child->InitDeviceObjectsTree();
}

void zu3DObject::Render(uint8_t) {
    // A hidden node hides its whole subtree. The flag is not passed on, and children are rendered
    // with 0.
    if (!m_Visible) return;
    for (zu3DObject* child : m_Children) child->Render(0);
}

void zu3DObject::Update(float seconds) {
    // An inactive node stops updates for its whole subtree.
    if (!m_Active) return;
    for (zu3DObject* child : m_Children) child->Update(seconds);
}

void zu3DObject::SetPositionRotation(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation) {
    m_Position = position;
    m_Rotation = rotation;
    UpdateTransform();
}

void zu3DObject::SetPosition(const D3DXVECTOR3& position) {
    m_Position = position;
    UpdateTransform();
}

void zu3DObject::SetRotation(const D3DXQUATERNION& rotation) {
    m_Rotation = rotation;
    UpdateTransform();
}

// Replaces the world matrix directly, without touching the position or rotation and without
// reaching this node's children. The next UpdateTransform overwrites it.
void zu3DObject::SetMatrix(const D3DXMATRIX& matrix) { m_World = matrix; }

void zu3DObject::UpdateTransform() {
    // Rotation first, then the translation written into the fourth row, as D3DX row-vector
    // matrices place it.
    D3DXMatrixRotationQuaternion(&m_World, &m_Rotation);
    m_World._41 = m_Position.x;
    m_World._42 = m_Position.y;
    m_World._43 = m_Position.z;
    // Children receive this node's world matrix through their possibly overridden SetMatrix, which
    // replaces their own matrix in the base class.
    for (zu3DObject* child : m_Children) child->SetMatrix(m_World);
}

void zu3DObject::AddChild(zu3DObject* child) {
    // Null and self are ignored. The same child may be added twice, taking a reference each time.
    // The child's parent pointer is not set.
    if (!child || child == this) return;
    child->AddRef();
    m_Children.push_back(child);
}

void zu3DObject::RemoveChildAndRelease(zu3DObject* child) {
    // Removes and releases only the first occurrence of a duplicated child.
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it == m_Children.end()) return;
    m_Children.erase(it);
    child->Release();
}

void zu3DObject::RemoveChild(zu3DObject* child) {
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    // Drops the pointer without Release, so the caller takes over the child's reference.
    if (it != m_Children.end()) m_Children.erase(it);
}

void zu3DObject::RemoveAllChildren() {
    std::vector<zu3DObject*> children;
    // Detached first, so m_Children is already empty while the releases run and the loop walks a
    // list nothing else can change.
    children.swap(m_Children);
    for (zu3DObject* child : children) child->Release();
}
