// The equipment operator: on foot he offers to get into the nearest free
// machine; seated, he offers to get out and the jobs his machine can do,
// which he starts by laying out a job-site marker.
#pragma once

#include "people/Worker.h"

class EntityVehicle;

class Worker_EquipmentOperator : public Worker {
public:
    enum { TASK_ENTERNEARESTMACHINE = 3, TASK_DUMP = 12 };
    static constexpr const char* kBodyTexture = "resources/models/people/worker/maps/driver2.dds";
    static constexpr const char* kNoMachine = "I can't do that. There's no available machine.";

    Worker_EquipmentOperator();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Initialize() override;
    bool FillTaskMenu() override;
    bool DoMenuTask(int taskID) override;
    // As the worker's, but the marker keeps its handles.
    TerrainMarker* BeginTaskAreaPlacement(const std::string& terrainType, std::string texture,
                                          bool limitToTextureWidth, bool limitToTextureLength,
                                          bool autoRotateTexture) override;
    // The nearest vehicle of the game's entities (the first registered on a
    // tie); with skipOccupied, one another person sits in is passed over,
    // and with reportFailure the player hears when only such were found.
    EntityVehicle* FindNearestMachine(bool skipOccupied, bool reportFailure);

    static zuTypeInfo s_TypeInfo;
};
