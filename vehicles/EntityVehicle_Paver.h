// The paver: ordered onto a "Paved" marker, or onto graded ground, it drives
// a serpentine over every cell and lays a fading paved surface behind it,
// with its bed emitters and smoke running while it works. A marker paved all
// over is "Paved" and completes the scenario's "pave" goals, and "road" goals
// when it links two numbered road pieces.
#pragma once

#include "vehicles/EntityVehicle.h"

#include <string>

class zuDraggableDecal;
class zuStateArchive;

class EntityVehicle_Paver : public EntityVehicle_Construction {
public:
    static const char* const kSurfaceTexture;

    EntityVehicle_Paver();
    ~EntityVehicle_Paver() override = default;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    bool CanDoTask(int taskID) override { return taskID == 17; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;
    bool RunJob(GameTask* task, float seconds) override;
    void SetDustEmitters(bool on) override;
    void GetStartFlags(bool& left, bool& lower) const override { left = StartLeft, lower = StartLower; }

    // One frame of the paving; true when the job ended.
    bool PaveStep(GameTask* task, float seconds);

    // Whether the roads and "Paved" markers joined to the marker reach the
    // pieces of both names; never when the marker itself bears one.
    bool RoadConnects(TerrainMarker* marker, const std::string& first, const std::string& second) const;

    float GetNormalPaveRate() const { return m_NormalPaveRate; }

    int SubStage = 0;
    int ActiveNode = 0;
    int Width = 0;
    bool StartLeft = false;
    bool StartLower = false;
    int StartingPoint = -1;
    int LastPathMarker = 0;

    static zuTypeInfo s_TypeInfo;

private:
    void ShowQuadUnder(TerrainMarker* marker, int node);
    // The saved fields, named once for both directions.
    void StateFields(zuStateArchive& archive);
    void CompleteGoals(TerrainMarker* marker);
    // Whether the paved surface shows, or fades in, on every cell of the
    // marker.
    bool IsPavedAllOver(TerrainMarker* marker) const;

    float m_NormalPaveRate = 0.0f;
};
