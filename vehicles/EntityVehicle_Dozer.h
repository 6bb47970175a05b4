// The dozer and the grader: they drive a serpentine pass over every cell of
// a job-site marker, flatten the ground around each cell to the marker's mean
// height taken when the work began, leave a fading track and tick the cell
// off. The dozer turns "Rough" ground "Smooth", the grader "Grade" ground
// "Graded"; two machines of a kind may share a marker from opposite corners.
#pragma once

#include "vehicles/EntityVehicle.h"

class zuParticleEmitter;
class zuStateArchive;

class EntityVehicle_Dozer : public EntityVehicle_Construction {
public:
    EntityVehicle_Dozer();
    ~EntityVehicle_Dozer() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    bool CanDoTask(int taskID) override { return taskID == 11; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;
    bool IsPathFinished() override;
    bool RunJob(GameTask* task, float seconds) override;
    void GetStartFlags(bool& left, bool& lower) const override { left = StartLeft, lower = StartLower; }
    // The rider's order ended: the blade stops throwing dirt and sheds its heap.
    void EndClearTerrain() override;

    // One frame of the work on the task's marker; true when the job ended.
    bool BladeStep(GameTask* task, float seconds);

    zuParticleEmitter* GetBladeEmitter() const { return m_BladeEmitter; }
    const std::string& GetDecalTexture() const { return DecalTexture; }

    float CurrentTerrainHeight = 0.0f;
    int Width = 0;
    std::string DecalTexture;
    int StartingPoint = 0;
    bool StartLower = false;
    bool StartLeft = false;
    int LastPathMarker = -1;

    static zuTypeInfo s_TypeInfo;

protected:
    // What differs between the dozer and the grader.
    virtual const char* VehicleInfoType() const { return "Dozer"; }
    virtual const char* BladeEmitterBone() const { return "dirt_bone"; }
    virtual const char* FinishedTerrainType() const { return "Smooth"; }
    virtual void AttachBladeDirt(zuEntityModel* dirt);
    void EndBladeJob(TerrainMarker* marker);

    zuParticleEmitter* m_BladeEmitter = nullptr;

private:
    // The saved fields, one list for loading and saving.
    void StateFields(zuStateArchive& archive);
};

class EntityVehicle_Grader : public EntityVehicle_Dozer {
public:
    EntityVehicle_Grader();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    bool CanDoTask(int taskID) override { return taskID == 13; }
    bool DoTaskStep(GameTask* task, float seconds, float previous) override;

    static zuTypeInfo s_TypeInfo;

protected:
    const char* VehicleInfoType() const override { return "Grader"; }
    const char* BladeEmitterBone() const override { return "dirtpile0"; }
    const char* FinishedTerrainType() const override { return "Graded"; }
    void AttachBladeDirt(zuEntityModel* dirt) override;
};
