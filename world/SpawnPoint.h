// Where new entities enter the site: each is put at the spawn point plus an
// offset, on the ground, and stepped sideways until it stands clear of the
// job-site markers and of the machines delivered before it.
#pragma once

#include "world/EntityModel.h"

class zuSpawnPoint : public zuEntityModel {
public:
    zuSpawnPoint();
    ~zuSpawnPoint() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Initialize() override;
    void Render(unsigned char flag) override;
    bool SetProperties(const zuPropertyList& list) override;
    void BuildProperties() override;
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) override;
    void SetPosition(const D3DXVECTOR3* position) override;
    void SetRotation(const D3DXQUATERNION* rotation) override;
    bool SetAreaBlocking(unsigned char value, unsigned char border) override;
    virtual void SetOffset(const D3DXVECTOR3* offset);

    // Puts the entity beside the spawn point, clear of terrain markers and
    // machines; when no clear place lies on the terrain it stays at the base
    // place.
    void PlaceEntity(zuEntityModel* entity);

    const D3DXVECTOR3& GetOwnPosition() const { return m_Position; }
    const D3DXVECTOR3& GetOffset() const { return m_Offset; }
    const D3DXQUATERNION& GetOwnRotation() const { return m_Rotation; }
    bool IsOwnBlockingArea() const { return m_OwnBlocksArea; }

    static zuTypeInfo s_TypeInfo;
    // Machines (vehicles) are of this kind.
    static constexpr int kVehicleKind = 16;
    // Without a terrain to bound them, the tries stop after this many rings.
    static constexpr int s_MaxRingsWithoutTerrain = 256;

protected:
    // True when the entity overlaps a job-site marker or a machine where it
    // stands.
    bool IsSpotTaken(zuEntityModel* entity);

    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Offset{0.0f, 0.0f, 0.0f};
    D3DXQUATERNION m_Rotation{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_OwnBlocksArea = false;
};
