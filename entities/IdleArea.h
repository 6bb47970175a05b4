// A place where workers without work gather, optionally decorated by a
// feature model (a bench, a site hut) standing beside it as an entity of its
// own. The player can buy and place more of them.
#pragma once

#include "entities/GameEntity.h"

class IdleArea : public GameEntity {
public:
    enum { KIND_IDLE_AREA = 36 };
    // Distance between two tries of the spot search.
    static constexpr float SPOT_STEP = 2.0f;

    IdleArea();
    ~IdleArea() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // The description of a plain model entity plus "featureModel" and
    // "attractsEmployees"; a feature model named there is loaded, placed
    // beside the area and added to the world.
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    // Idle areas are scenery: no event marker, no sounds, no attachments. A
    // feature read with a world file joins the world here.
    void Initialize() override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    zuBoundingVolume* GetBounds() override;
    void SetSelected(bool selected, int unused) override;

    // Moves the entity to the first spot near the area (near the feature
    // model when asked) where it overlaps nothing but the area: the origin
    // first, then 2, 4, 6 ... units toward -x, +z, +x and -z in turn. When no
    // spot is free the entity is put back where it was.
    virtual void FindSpotFor(zuEntityModel* entity, bool fromFeature);

    bool GetAttractsEmployees() const { return m_AttractsEmployees; }
    void SetAttractsEmployees(bool attracts) { m_AttractsEmployees = attracts; }
    // Where the workers gather: the feature model's position when it has a
    // model, else the area's own.
    D3DXVECTOR3 GetFeaturePosition();
    // Null once the feature has left the world.
    zuEntityModel* GetFeatureModel() { return LiveFeature(); }

    static zuTypeInfo s_TypeInfo;

private:
    // The feature while it still stands in the world; the world owns it.
    zuEntityModel* LiveFeature();
    bool IsInWorld() const;
    void AddPendingFeature();
    void DropPendingFeature();

    zuEntityModel* m_FeatureModel = nullptr;
    // Made by Load, not yet in the world.
    zuEntityModel* m_PendingFeature = nullptr;
    int m_FeatureID = -1;
    bool m_AttractsEmployees = true;
};
