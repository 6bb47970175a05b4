// A mover that goes somewhere: the world's path grid plans its route, it
// steers from node to node, slows down so as not to overshoot, looks one step
// ahead for blocked ground and plans again when it meets some, and marks its
// own footprint on the grid so that other movers keep clear of it.
#pragma once

#include "entities/EntityMover.h"
#include "world/AStarPathManager.h"

#include <memory>

class EntityPath;
class AStarIgnoreArea;
struct zuBoundingVolume;

class EntityPathMover : public EntityMover {
public:
    EntityPathMover();
    ~EntityPathMover() override;
    EntityPathMover(const EntityPathMover&) = delete;
    EntityPathMover& operator=(const EntityPathMover&) = delete;

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Update(float seconds) override;
    bool SetBigEntity(bool big) override;

    // Plans a route from where the mover stands; false when there is none.
    virtual bool MoveTo(float x, float z);
    // Drops the route and stops the mover.
    virtual void ClearPath();
    // True without a route and on its last node, even before reaching it.
    virtual bool IsPathFinished();

    // Moves on to the next node of the route at once; past the last node the
    // target becomes the origin.
    void SkipToNextNode();
    // Takes the route over; false (and nothing changed) for null.
    bool SetPath(EntityPath* path);
    EntityPath* GetPath() const { return m_Path; }
    int GetCurrentNode() const { return m_CurrentNode; }
    AStarIgnoreAreaList& GetIgnoreAreas() { return m_IgnoreAreas; }
    // Takes the area out of the list without deleting it.
    void RemoveIgnoreArea(AStarIgnoreArea* area);
    bool IsBigEntity() const { return m_BigEntity; }

    // A route owned by the caller, or null. Up to five attempts: each failed
    // one looks through a wider square around the mover, and after a route
    // found that way the last square's two areas stay in the list.
    EntityPath* FindPath(const D3DXVECTOR3& from, const D3DXVECTOR3& to, AStarIgnoreAreaList* areas, bool bigEntity);
    // The nearest free point on 30 rings of 8 around (x, z); (-1, -1) when
    // none is free.
    D3DXVECTOR2 FindFreeSpot(float x, float z, AStarIgnoreAreaList* areas);
    virtual bool IsPositionFree(float x, float z, AStarIgnoreAreaList* areas);
    // Writes the footprint on the movers' layer (0 clears it).
    void MarkFootprint(unsigned char value);

    float GetMoveSpeed() const { return m_MoveSpeed; }
    void SetMoveSpeed(float speed) { m_MoveSpeed = speed; }
    bool IsBlockingPath() const { return m_MoverBlocksArea; }
    void SetBlockingPath(bool blocks) { m_MoverBlocksArea = blocks; }
    bool HasOrientedFootprint() const { return m_OrientedFootprint; }
    void SetOrientedFootprint(bool oriented) { m_OrientedFootprint = oriented; }
    float GetFootprintScale() const { return m_FootprintScale; }
    void SetFootprintScale(float scale) { m_FootprintScale = scale; }
    unsigned char GetLayer() const { return m_Layer; }
    void SetLayer(unsigned char layer) { m_Layer = layer; }
    int GetHitNodeMethod() const { return m_HitNodeMethod; }
    void SetHitNodeMethod(int method) { m_HitNodeMethod = method; }
    const D3DXVECTOR3& GetGoalPosition() const { return m_GoalPosition; }
    const D3DXVECTOR3& GetDirectionVector() const { return m_DirectionVector; }

    // How a node counts as reached.
    enum {
        HIT_NODE_FOOTPRINT = 1,  // inside the oriented footprint
        HIT_NODE_BOX = 2,        // inside the axis-aligned bounds
        HIT_NODE_CELL = 3,       // within half a grid cell
    };
    // The grid layer that carries the movers' own footprints.
    static constexpr unsigned kFootprintLayer = 3;

protected:
    struct FreeGround;
    // IsPositionFree's answer with its fixed parts worked out once.
    void PrepareFreeGround(FreeGround& ground);
    // The probe'th point of a route search (or -1) is remembered with the
    // cells it covers.
    bool IsGroundFree(FreeGround& ground, float x, float z, const AStarIgnoreAreaList* areas, int probe);
    // FindFreeSpot, asking the ground when given one.
    D3DXVECTOR2 SearchFreeSpot(float x, float z, AStarIgnoreAreaList* areas, FreeGround* ground);

    zuAStarPathManager* GetPathFinder() const;
    bool IsNodeReached(const D3DXVECTOR3& node);
    // The area of the grid the mover's own bounds cover, looked through by
    // its free-ground checks.
    const AStarIgnoreArea& OwnArea(const zuBoundingVolume& bounds, const zuAStarPathManager* paths);
    void MarkModelFootprint(zuEntityModel* entity, unsigned char value);

    AStarIgnoreAreaList m_IgnoreAreas;
    EntityPath* m_Path = nullptr;
    bool m_BigEntity = true;
    bool m_MoverBlocksArea = true;
    bool m_OrientedFootprint = true;
    float m_MoveSpeed = 20.0f;
    float m_FootprintScale = 1.0f;
    unsigned char m_Layer = 3;
    bool m_Replanned = false;
    D3DXVECTOR3 m_DirectionVector{0.0f, 0.0f, 0.0f};
    int m_CurrentNode = -1;
    D3DXVECTOR3 m_GoalPosition{0.0f, 0.0f, 0.0f};
    int m_HitNodeMethod = HIT_NODE_FOOTPRINT;
    int m_OriginalHitNodeMethod = HIT_NODE_FOOTPRINT;
    // Directions of the free-spot rings, made on first use.
    std::unique_ptr<float[]> m_RingSin, m_RingCos;
    // The last own area made, with the bounds and grid it was made for.
    std::unique_ptr<AStarIgnoreArea> m_OwnArea;
    const zuAStarPathManager* m_OwnAreaGrid = nullptr;
    unsigned m_OwnAreaCellSize = 0;
    float m_OwnAreaKey[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
