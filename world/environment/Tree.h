// A tree of the job site, drawn as one camera-facing picture standing on the
// ground, back to front with the other transparent billboards. While a
// worker cuts it down it drops leaves from emitters of the "Leaf_Emitter"
// record.
#pragma once

#include "models/BoundingVolume.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>
#include <vector>

class zuBillboard;
class zuParticleEmitter;

class EntityTree : public zuEntity {
public:
    enum { KIND_TREE = 10 };

    EntityTree();
    ~EntityTree() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    zuMesh* GetCollisionMesh(bool* more) override;
    zuBoundingVolume* GetBounds() override { return &m_Bounds; }
    virtual void SetPosition(const D3DXVECTOR3* position);

    // Nothing without a world.
    void SetImage(const std::string& texture, float scale);
    bool SetLeavesFalling(bool on);
    void RemoveBillboard();

    zuBillboard* GetBillboard() const { return m_Billboard; }
    bool IsActive() const { return m_Active; }
    // An inactive tree is taken by a cutter and chosen by no other.
    void SetActive(bool active) { m_Active = active; }
    // On: leaves fall from 0.9 of the tree's height; off: they stop.
    bool SetLeafEmitter(bool on) { return SetLeavesFalling(on); }
    // Tips the picture over about its foot toward a horizontal direction
    // (radians; 0 upright). Nothing without a picture.
    void SetTipping(float angle, const D3DXVECTOR3& direction);
    const std::vector<zuParticleEmitter*>& GetLeafEmitters() const { return m_LeafEmitters; }

    static zuTypeInfo s_TypeInfo;

protected:
    void ComputeBounds();
    void DeleteLeafEmitters();

    zuBillboard* m_Billboard = nullptr;
    zuBoundingVolume m_Bounds;
    bool m_Active = true;
    std::vector<zuParticleEmitter*> m_LeafEmitters;
};
