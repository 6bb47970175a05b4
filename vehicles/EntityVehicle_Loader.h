// The loader: ordered to fill a trench it carries the excavators' dirt piles
// back load by load, dumping each at the next fill point along the marker
// and flattening a strip there; the last load flattens the whole marker. A
// filled "Pipelaid" marker becomes "PipeFinished" and counts toward the
// scenario's "pipe" goals once the finished pipe joins the Inlet Spigot and
// the Oil Tank.
#pragma once

#include "vehicles/EntityVehicle.h"

class zuParticleEmitter;
class zuDraggableDecal;
class zuStateArchive;

class EntityVehicle_Loader : public EntityVehicle_Construction {
public:
    static const char* const kBucketDirt;  // the dirt shown in the bucket
    static const char* const kBucketBone;  // where the falling dirt comes from

    EntityVehicle_Loader();
    ~EntityVehicle_Loader() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override;
    void Update(float seconds) override;
    bool CanDoTask(int taskID) override { return taskID == 14; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;
    bool RunJob(GameTask* task, float seconds) override;
    void GetStartFlags(bool& left, bool& lower) const override { left = StartLeft, lower = StartLower; }
    // The rider's order ended: the bucket goes up empty.
    void EndClearTerrain() override;

    // One frame of the fill; true when the job ended.
    bool FillStep(GameTask* task, float seconds);

    // The nearest pile still big enough to scoop (scale 0.7 or more), the
    // current target never, nor one another loader is about to scoop; null
    // when there is none.
    zuEntityModel* FindNearestDirtPile(const D3DXVECTOR3& position) const;
    // Whether another loader has set out to scoop the pile and not yet
    // scooped it.
    bool IsPileClaimed(int pileID) const;
    // The pile the loader heads for, found again by id each time: a truck
    // may have taken the last of it.
    zuEntityModel* GetDirtTarget() const;
    int GetDirtTargetID() const { return CurrentDirtTarget; }
    zuParticleEmitter* GetBucketEmitter() const { return m_BucketEmitter; }
    zuModel* GetBucketDirt() const { return m_BucketDirt; }

    // Whether the finished pipe markers joined to the marker reach both
    // named structures.
    bool PipeNetworkConnects(TerrainMarker* marker, const std::string& first, const std::string& second) const;
    static bool IsMarkerNearStructure(TerrainMarker* marker, zuEntityModel* structure);
    static bool MarkersTouch(zuDraggableDecal* a, zuDraggableDecal* b);

    int SubStage = 0;
    float DigDelay = 0.0f;
    int StartingPoint = -1;
    int ActiveNode = -1;  // loads still to bring
    bool XAxis = false;
    bool StartLeft = false;
    bool StartLower = false;
    int LastPathMarker = 0;
    int CurrentDirtTarget = -1;  // the dirt target's entity id
    D3DXVECTOR3 CurrentFillPoint{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 NextFillPointOffset{0.0f, 0.0f, 0.0f};
    int LoadsDumped = 0;  // this job's loads brought to the marker

    static zuTypeInfo s_TypeInfo;

private:
    void Finish(TerrainMarker* marker);
    // The last load's flattening: the whole marker to the height at its
    // first corner.
    void FlattenWholeMarker(TerrainMarker* marker);
    // The saved fields besides the dirt target, named once for both directions.
    void StateFields(zuStateArchive& archive);

    zuModel* m_BucketDirt = nullptr;
    zuParticleEmitter* m_BucketEmitter = nullptr;
};
