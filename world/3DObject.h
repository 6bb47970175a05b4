// The scene node: a transform, child nodes, visible and active flags, a
// render order, and the recursive passes around a lost device.
#pragma once

#include "graphics/GraphicsObject.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <string>
#include <vector>

struct zuBoundingVolume;

// Scene node that keeps its children as raw pointers, each holding one reference taken by
// AddChild.
class zu3DObject : public zuGraphicsObject {
public:
    zu3DObject();
    ~zu3DObject() override;

    // Calls RestoreDeviceObjects on this node only while the valid flag is clear, then recurses
    // into every child.
    virtual void RestoreDeviceObjectsTree();
    // Always invalidates this node and then recurses, clearing the valid flag throughout the
    // subtree.
    virtual void InvalidateDeviceObjectsTree();
    virtual void GetClassID(uint8_t id[16]) const;
    virtual void Render(uint8_t flag);
    virtual void Update(float seconds);
    virtual void SetPositionRotation(const D3DXVECTOR3& position, const D3DXQUATERNION& rotation);
    virtual void SetPosition(const D3DXVECTOR3& position);
    virtual void SetRotation(const D3DXQUATERNION& rotation);
    virtual void SetMatrix(const D3DXMATRIX& matrix);
    // No bounds by default. Callers get null unless a derived node supplies a volume.
    virtual zuBoundingVolume* GetBounds() { return nullptr; }
    virtual void InitDeviceObjects() {}
    void InvalidateDeviceObjects() override {}
    void RestoreDeviceObjects() override {}
    // Rebuilds m_World from m_Position and m_Rotation, then hands it to each direct child.
    virtual void UpdateTransform();

    void InitDeviceObjectsTree();
    // Appends a child, which holds one reference from then on.
    void AddChild(zu3DObject* child);
    // Releases the reference as it removes the child. RemoveChild instead leaves the reference
    // with the caller.
    void RemoveChildAndRelease(zu3DObject* child);
    void RemoveChild(zu3DObject* child);
    void RemoveAllChildren();
    const std::vector<zu3DObject*>& GetChildren() const { return m_Children; }

    // Pointers into this node, valid only while it lives. A later Set call changes what they point
    // to.
    const D3DXVECTOR3* GetPosition() const { return &m_Position; }
    const D3DXQUATERNION* GetRotation() const { return &m_Rotation; }
    const D3DXMATRIX& GetWorldMatrix() const { return m_World; }
    // Starts as identity. UpdateTransform does not read it.
    D3DXMATRIX* GetLocalMatrix() { return &m_Local; }
    void SetRenderOrder(int32_t order) { m_RenderOrder = order; }
    int32_t GetRenderOrder() const { return m_RenderOrder; }
    // Stored only. AddChild and the remove calls neither set nor clear it.
    void SetParent(zu3DObject* parent) { m_Parent = parent; }
    zu3DObject* GetParent() const { return m_Parent; }
    void SetSize(float size) { m_Size = size; }
    float GetSize() const { return m_Size; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }
    void SetActive(bool active) { m_Active = active; }
    bool IsActive() const { return m_Active; }
    bool AreDeviceObjectsValid() const { return m_DeviceObjectsValid; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetName() const { return m_Name; }

    // Writes a class id given as four 32-bit words.
    static void WriteClassID(uint8_t id[16], uint32_t a, uint32_t b, uint32_t c, uint32_t d);

protected:
    // Either rotation plus translation from UpdateTransform, or whatever SetMatrix last stored.
    D3DXMATRIX m_World;
    D3DXMATRIX m_Local;
    D3DXVECTOR3 m_Position;
    D3DXQUATERNION m_Rotation;
    std::vector<zu3DObject*> m_Children;
    // Shared by the init and restore passes and cleared by invalidation.
    bool m_DeviceObjectsValid = false;
    std::string m_Name;
    float m_Size = 0.0f;
    bool m_Visible = true;
    bool m_Active = true;
    zu3DObject* m_Parent = nullptr;
    // Only stored and returned here.
    int32_t m_RenderOrder = 0;
};
