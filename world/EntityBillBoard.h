// An entity owning camera-facing billboards, each optionally sitting on a
// bone of the model entity that owns it; the world's alpha sorter draws them.
#pragma once

#include "world/Entity.h"

#include <string>
#include <vector>

class zuBillboard;
class zuEntityModel;

class zuEntityBillBoard : public zuEntity {
public:
    // The ways a billboard's quad stands on its point.
    enum { PLACE_CENTRE = 0, PLACE_FROM_BOTTOM = 1, PLACE_TEX_OFFSET = 2 };

    zuEntityBillBoard();
    ~zuEntityBillBoard() override;
    zuEntityBillBoard(const zuEntityBillBoard&) = delete;
    zuEntityBillBoard& operator=(const zuEntityBillBoard&) = delete;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;

    void SetOwner(zuEntityModel* owner) { m_Owner = owner; }
    zuEntityModel* GetOwner() const { return m_Owner; }
    void AddBillboard(const std::string& renderStateID, int boneIndex, float size, int placement, float cameraOffset,
                      const float* texOffset);
    void PlaceBillboards();

    const std::vector<zuBillboard*>& GetBillboards() const { return m_Billboards; }
    const std::vector<int>& GetBoneIndices() const { return m_BoneIndices; }

    static zuTypeInfo s_TypeInfo;

protected:
    void Append(zuBillboard* billboard, int boneIndex, float size);

    std::vector<zuBillboard*> m_Billboards;
    std::vector<int> m_BoneIndices;
    zuEntityModel* m_Owner = nullptr;
};
