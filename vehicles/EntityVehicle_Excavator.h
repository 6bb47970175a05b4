// The excavator: it drives along the long side of a job-site marker, just
// outside it, stopping every two cells; at each stop its bucket digs a piece
// of trench beside it, a pipe segment goes into the trench joined to the last
// one, and the dirt lands in a pile on the other side. A finished trench by
// the water tower completes the scenario's "ditch" goals.
#pragma once

#include "vehicles/EntityVehicle.h"
#include "world/EntityRef.h"

#include <vector>

class AStarIgnoreArea;
class EntityStructure;
class zuParticleEmitter;
class zuTerrain;
class zuStateArchive;

class EntityVehicle_Excavator : public EntityVehicle_Construction {
public:
    static const char* const kBucketBone;  // the bucket's end
    static const char* const kPipeModel;
    static const char* const kBucketDirt;
    // The refusal of a marker with no ground beside it for the pass.
    static const char* const kNoRoomMessage;

    EntityVehicle_Excavator();
    ~EntityVehicle_Excavator() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void ResolveReferences() override;
    void Update(float seconds) override;
    bool CanDoTask(int taskID) override { return taskID == 15; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;
    bool IsPathFinished() override;
    bool RunJob(GameTask* task, float seconds) override;
    void EndJob() override;
    // The rider's order ended: the boom goes up.
    void EndClearTerrain() override { PlayClip("lift_boom", false); }
    void GetStartFlags(bool& left, bool& lower) const override { left = m_bStartLeft, lower = m_bStartLower; }

    bool DigStep(GameTask* task, float seconds);
    // Kind 3 events (named triggers) of the playing clip; true for the ones
    // the bucket acts on.
    bool OnAnimationEvent(int kind, const std::string& name);

    bool IsMarkerNearNamedStructure(TerrainMarker* marker, const std::string& name, const std::string& other);
    static bool IsMarkerNearStructure(TerrainMarker* marker, zuEntityModel* structure, float cellSize);

    zuParticleEmitter* GetBucketEmitter() const { return m_BucketEmitter; }
    zuModel* GetBucketDirt() const { return m_BucketDirt; }
    // The last pipe segment laid, while it is still in the world.
    zuEntityModel* GetLastPipe() const;
    // Whether this stop's dirt pile is down.
    bool IsDirtDropped() const { return m_DirtDropped; }
    void SetCurrentTask(GameTask* task);
    // The marker of the job it works, while that marker is in the world.
    TerrainMarker* Marker() const;

    int SubStage = 0;
    int ActiveNode = 0;
    int Width = 0;
    int m_nClosestPoint = 0;
    int m_iStartingPoint = -1;
    float m_fDigDelay = 0.0f;
    bool m_bStartLeft = false;
    bool m_bStartLower = false;
    int m_iLastPathMarker = -1;
    bool m_bXAxis = false;

    static zuTypeInfo s_TypeInfo;

private:
    // The saved fields, one list for loading and saving.
    void StateFields(zuStateArchive& archive);
    // The bucket end's world position; false when the model lacks the bone.
    bool BucketPosition(D3DXVECTOR3& out);
    // The stops of the pass beside the marker for the given start flags.
    std::vector<D3DXVECTOR3> PassNodes(const zuBoundingVolume& area, float cellSize, bool startLeft,
                                       bool startLower) const;
    // Whether the pass runs on the site: its side must lie on the terrain,
    // its ends are brought back onto it.
    bool FitPassToSite(std::vector<D3DXVECTOR3>& nodes, const zuTerrain& terrain) const;
    // Whether every stop of a pass is on ground the machine may stand on.
    bool IsPassClear(const std::vector<D3DXVECTOR3>& nodes, TerrainMarker* marker);
    void HitDirt();
    void DropDirt();
    // The excavated marker blocks the path grid, and the pass runs close
    // beside it: while the machine works, its own marker is no obstacle to
    // it. The area rides on the machine's ignore list (saved with it) and
    // is taken off when the job ends.
    AStarIgnoreArea* MakeMarkerIgnoreArea(TerrainMarker* marker);
    void AllowMarkerGround(TerrainMarker* marker);
    void DropMarkerGround();
    // The path-grid layer the marker writes its blocking to.
    static constexpr int kMarkerGroundLayer = 0;

    zuParticleEmitter* m_BucketEmitter = nullptr;
    zuModel* m_BucketDirt = nullptr;
    // Pipes are the world's: the last one is held by id, or, in the frame
    // it waits to join the world and has none yet, by the queued entity.
    int m_LastPipeID = -1;
    zuEntityModel* m_QueuedPipe = nullptr;
    // Kept by id: the order, and with it its task, may end first.
    zuEntityRef m_Marker;
    // The last pipe's id as read from a save, found again after the load.
    int m_PendingLastPipeID = -1;
    // This stop's pile is down (from "drop_dirt" to the next bite); saved.
    bool m_DirtDropped = false;
    // Loaded between the bite and the cycle's end: the rest of the cycle is
    // done without its clip.
    bool m_ResumeAfterBite = false;
};
