// The ghost that carries a structure or idle area across the terrain while
// the player places it: the entity follows the mouse in steps of the path
// grid, every move is tested for whether it may be built there, and the
// answer shows as a coloured footprint on the ground (red no, green yes,
// yellow an attachable piece joined to nothing) and goes to the HUD.
#pragma once

#include "world/Entity.h"

class EntityStructure;
class StructureAttachment;
class zuEntityModel;
class zuTerrainDecal;
struct zuRect2D;

class FloatingModel : public zuEntity {
public:
    enum Placement { PLACEMENT_INVALID = 0, PLACEMENT_VALID = 1, PLACEMENT_UNJOINED = 2 };
    static constexpr const char* kDecalTexture = "resources/worlds/decals/floatingmodelplacement.bmp";

    // For an idle area the HUD passes flat ground only.
    explicit FloatingModel(zuEntityModel* entity, bool placedOnFlat = false, bool placedOnGraded = false,
                           bool placedOnPavement = false);
    FloatingModel(const FloatingModel&) = delete;
    FloatingModel& operator=(const FloatingModel&) = delete;
    // Takes the footprint off the ground.
    ~FloatingModel() override;

    // Follows the mouse over the terrain; re-tests and redraws after a move
    // or a turn.
    void Update(float seconds) override;
    // Whether the entity may be built where it stands (a Placement value);
    // the HUD learns whether it is at least valid.
    int TestPlacement();
    // Lays the footprint in the colour (red, green, blue, alpha).
    void BuildDecal(float red, float green, float blue, float alpha);
    // An eighth of a turn about the vertical axis, back when reverse.
    void Rotate(bool reverse);
    // Re-tests in the next update even without a mouse move.
    void RequestUpdate() { m_ForceUpdate = true; }
    // Links the joint the last test snapped to, both ways; nothing without one.
    void CommitAttachment();
    StructureAttachment* GetSnapOwn() const { return m_SnapOwn; }
    StructureAttachment* GetSnapPartnerJoint() const { return m_SnapPartnerJoint; }
    EntityStructure* GetSnapPartner() const { return m_SnapPartner; }

    zuEntityModel* GetEntity() const { return m_Entity; }
    zuTerrainDecal* GetPlacementDecal() const { return m_Decal; }
    bool IsForceUpdate() const { return m_ForceUpdate; }

    // The purchase the ghost carries: the price paid, refunded when the
    // placement is given up, and the game time it was bought at.
    void SetCost(float cost) { m_Cost = cost; }
    float GetCost() const { return m_Cost; }
    void SetSecondsPlayed(int seconds) { m_SecondsPlayed = seconds; }
    int GetSecondsPlayed() const { return m_SecondsPlayed; }
    void SetWeek(int week) { m_Week = week; }
    int GetWeek() const { return m_Week; }
    void SetMonth(int month) { m_Month = month; }
    int GetMonth() const { return m_Month; }
    void SetYear(int year) { m_Year = year; }
    int GetYear() const { return m_Year; }

    // Kept for the HUD; never read here.
    zuEntity* m_HudEntity = nullptr;
    int m_HudData[3] = {-1, -1, -1};

private:
    void RemoveDecal();
    // Moves an attachable piece onto the nearest free joint of the partner;
    // the placement result, or the one given when no joint pair fits.
    int SnapTo(EntityStructure* partner, int result, zuRect2D& footprint);

    zuEntityModel* m_Entity;
    zuTerrainDecal* m_Decal = nullptr;
    bool m_PlacedOnFlat;
    bool m_PlacedOnGraded;
    bool m_PlacedOnPavement;
    bool m_ForceUpdate = false;
    float m_Cost = 0.0f;
    int m_SecondsPlayed = 0;
    int m_Week = 0;
    int m_Month = 0;
    int m_Year = 0;
    StructureAttachment* m_SnapOwn = nullptr;
    StructureAttachment* m_SnapPartnerJoint = nullptr;
    EntityStructure* m_SnapPartner = nullptr;
};
