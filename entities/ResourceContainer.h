// A pallet of building material on a structure's site: a container model
// (a stack of bricks, a pile of blocks) standing on a pallet model. Workers
// fetch from the nearest container of the material their order needs; each
// fetch lowers its amount, and at nothing left it is no longer drawn. The
// templates come from "data/resources.xml"; the structure places, finds and
// removes its containers.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/EntityModel.h"

#include <algorithm>
#include <string>

class EntityStructure;
class zuWorld;

class ResourceContainer : public zuEntityModel {
public:
    enum { KIND_RESOURCE_CONTAINER = 32 };
    static const char* const TEMPLATE_FILE;

    ResourceContainer();
    // Forgets the pallet and the structure; both live on in the world.
    ~ResourceContainer() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    // Re-joins the structure named by "parent" after a load; a container
    // whose structure is gone is empty.
    void ResolveReferences() override;
    // Draws the container while material is left, its model (and with
    // "fadePallet" its pallet) fading with the amount when asked.
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    // Where a worker who chose this container stands to fetch.
    virtual D3DXVECTOR3 GetModelPos() const { return m_ModelPos; }

    const std::string& GetType() const { return m_Type; }
    float GetAmount() const { return m_Amount; }
    // A worker fetching takes the base reduction; the amount may go below 0.
    // Never below empty: fetching from an empty pallet takes nothing.
    void SetAmount(float amount) { m_Amount = std::max(amount, 0.0f); }
    float GetBaseReduction() const { return m_BaseReduction; }
    const std::string& GetModelFile() const { return m_ModelFile; }
    const std::string& GetPalletModelFile() const { return m_PalletModelFile; }
    bool IsAutoSpawn() const { return m_AutoSpawn; }
    bool IsFading() const { return m_Fade; }
    float GetLastAlpha() const { return m_LastAlpha; }
    int GetParentID() const { return m_ParentID; }
    void SetModelPos(float x, float y, float z) { m_ModelPos = D3DXVECTOR3(x, y, z); }
    EntityStructure* GetParentStructure() const { return m_ParentStructure; }
    void SetParentStructure(EntityStructure* structure) { m_ParentStructure = structure; }
    zuEntityModel* GetPallet() const { return m_Pallet; }
    void SetPallet(zuEntityModel* pallet) { m_Pallet = pallet; }
    // Deletes the pallet, through the world when there is one.
    void RemovePallet();
    // The loaded pallet entity standing where this container stands.
    zuEntityModel* FindLoadedPallet(zuWorld* world);

    static zuTypeInfo s_TypeInfo;

private:
    std::string m_Type = "brick";
    std::string m_ModelFile = "resources/models/props/pallets/bricks.xml";
    std::string m_PalletModelFile = "resources/models/props/pallets/pallet.xml";
    int m_ParentID = -1;
    bool m_AutoSpawn = false;
    bool m_Fade = false;
    bool m_FadePallet = false;
    float m_Amount = 1.0f;
    float m_BaseReduction = 0.1f;
    float m_LastAlpha = 1.0f;
    D3DXVECTOR3 m_ModelPos{0.0f, 0.0f, 0.0f};
    EntityStructure* m_ParentStructure = nullptr;
    zuEntityModel* m_Pallet = nullptr;
};
