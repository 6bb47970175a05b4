// Every drivable vehicle of the job site: a path mover that takes its
// description record by its entity name, turns and spins its wheels, scrolls
// its treads, bends an articulated body, plays its engine by state, shows
// dirt scrapes, seats a driver figure, offers doors to get in and out, couples
// an implement, carries goods and keeps all of it through a save.
#pragma once

#include "entities/EntityPathMover.h"
#include "framework/sound/SoundHandle.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <functional>
#include <string>
#include <vector>

class Person;
class VehicleAttachment;
class zuMdlAttachment;
class zuMeshSubset;
class zuModel;
class zuSkeleton;
struct VehicleTreadInfo;

// A wheel model hung on a body.
struct VehicleWheel {
    zuMdlAttachment* attachment = nullptr;  // owned by the body's model
    int spinDir = 0;
    int steerDir = 0;
};

// A scrolling tread: a private copy of the mesh subset that shows it.
struct VehicleTread {
    VehicleTread() = default;
    VehicleTread(const VehicleTread&) = delete;
    VehicleTread& operator=(const VehicleTread&) = delete;
    ~VehicleTread();
    zuMeshSubset* subset = nullptr;  // owned
    float worldUnitsPerTextureUnit = 0.0f;
    bool reverse = false;
    int location = 0;
    int textureDirection = 0;
    int vertexSize = 0;
};

// The second body of an articulated vehicle.
struct VehicleArticulatedBody {
    zuMdlAttachment* attachment = nullptr;  // owned by the vehicle's model
    zuModel* model = nullptr;               // released by the vehicle
    int steerDir = 0;
    std::vector<VehicleWheel> wheels;
    std::vector<zuModel*> wheelModels;      // released by the vehicle
};

class EntityVehicle : public EntityPathMover {
public:
    enum { KIND_VEHICLE = 16 };
    static const char* const kSoundFolder;  // "resources/sounds/vehicles/"
    static const char* const kSeatedClip;   // "paverdrive"
    static const char* const kSeatName;     // "sittingPerson"
    static constexpr int kMaxDoors = 4;

    EntityVehicle();
    ~EntityVehicle() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    void SetSelected(bool selected, int extra) override;
    void OnOrdersReset(float) override;

    virtual bool OnEnterTask() { return false; }
    virtual bool OnExitTask();
    // The free spot by the door nearest to `from`; false without bounds.
    virtual bool GetEntryPoint(const D3DXVECTOR3& from, D3DXVECTOR3& out);
    // The free spot by the free door with the smallest z; false without
    // bounds or door bones.
    virtual bool GetExitPoint(D3DXVECTOR3& out);
    virtual bool RunJob(GameTask* task, float seconds) { (void)task; (void)seconds; return false; }
    virtual bool AttachImplement(VehicleAttachment* implement);
    virtual bool DetachImplement();
    virtual void SetAttachment(VehicleAttachment* implement) { m_Implement = implement; }
    virtual void SeatPerson(Person* person);
    virtual void UnseatPerson(Person* person);

    // The machine's own wind-down when its rider's clearing order ends.
    virtual void EndClearTerrain() {}
    // Ends the machine's job on its marker.
    virtual void EndJob() {}

    Person* GetCurrentPerson() const { return m_CurrentPerson; }
    // The rider's id as a saved state named it (-1: none).
    int GetSavedPersonID() const { return m_PendingPersonID; }
    // Stores the person; a person is deselected and a selected vehicle's
    // panel refreshed.
    void SetCurrentPerson(Person* person);
    VehicleAttachment* GetAttachment() const { return m_Implement; }
    // The implement as a model entity, for those who need only its place.
    zuEntityModel* GetAttachmentEntity() const;
    void SetWorking(bool working) { m_Working = working; }
    bool IsWorking() const { return m_Working; }
    void HoldPosition() { m_HoldPosition = true; }
    void ReleasePosition() { m_HoldPosition = false; }
    void SetHoldPosition(bool hold) { m_HoldPosition = hold; }
    bool IsHoldingPosition() const { return m_HoldPosition; }
    float GetCurrentSpeed() const { return m_Speed; }
    void PlayClip(const std::string& name, bool looping);
    bool IsClipPlaying(const std::string& name);
    void RetractImplement();
    // Keeps the ignore areas the vehicle stands in (and sends it to (x, z)
    // for each), deletes the others; true when one held the vehicle.
    bool LeaveIgnoreAreas(float x, float z);
    bool CheckIgnoreAreas(const D3DXVECTOR2& exitPoint) { return LeaveIgnoreAreas(exitPoint.x, exitPoint.y); }

    // Goods ride on the bones "goods_bone0", "goods_bone1", ...
    void AddGoods(zuModel* model, const std::string& boneName);
    int GetFreeGoodsSlots() const { return int(m_GoodsBoneCount) - int(m_GoodsModels.size()); }
    const std::vector<zuModel*>& GetGoodsModels() const { return m_GoodsModels; }
    int GetGoodsBoneCount() const { return m_GoodsBoneCount; }

    const std::string& GetDesignation() const { return m_Designation; }
    float GetWheelAngle() const { return m_WheelAngle; }
    void SetWheelAngle(float angle) { m_WheelAngle = angle; }
    float GetLastSpeed() const { return m_LastSpeed; }
    const std::vector<VehicleWheel>& GetWheels() const { return m_Wheels; }
    const std::vector<VehicleTread*>& GetTreads() const { return m_Treads; }
    VehicleArticulatedBody* GetArticulatedBody() const { return m_Body; }
    zuModel* GetAttachedModel() const { return m_AttachedModel; }
    zuModel* GetBucketModel() const { return m_BucketModel; }
    zuEntityModel* GetSeatFigure() const { return m_SeatFigure; }
    int GetScrapeCount() const { return m_ScrapeCount; }
    bool IsScrapeShown(int index) const { return index >= 0 && index < 3 && m_Scrapes[index]; }
    bool UsesAdjustedRotation() const { return m_UseAdjustedRotation; }
    const D3DXQUATERNION& GetAdjustedRotation() const { return m_AdjustedRotation; }
    const SoundHandle& GetEngineSound(const std::string& member) const;

    // Steers and spins the wheels by the distance driven this frame.
    void UpdateWheels(float seconds, std::vector<VehicleWheel>& wheels);
    void UpdateTreads(float seconds);
    void AddWheel(const std::string& fromBone, const std::string& toBone, const std::string& model, int spinDir,
                  int steerDir);
    void AddTread(const VehicleTreadInfo& record);

    static zuTypeInfo s_TypeInfo;

protected:
    std::string m_Designation = "Generic";

private:
    void UpdateEngineSound();
    void ShowScrapes();
    void CountGoodsBones();
    void ReleaseModels();
    // Door bones "door0" to "door3": their world positions, or -1 when missing.
    int DoorPositions(D3DXVECTOR3 positions[kMaxDoors], bool present[kMaxDoors]);
    bool FreeSpotNear(const D3DXVECTOR3& point, D3DXVECTOR3& out);

    std::function<bool()> m_EnterCallback;
    std::function<bool()> m_ExitCallback;
    SoundHandle m_StartSound, m_IdleSound, m_StopSound, m_DriveStartSound, m_DriveSound, m_WorkingSound;
    bool m_ShowsPersonInside = false;
    bool m_InUse = false;
    bool m_UseAdjustedRotation = false;
    bool m_Working = false;
    zuModel* m_AttachedModel = nullptr;
    zuModel* m_BucketModel = nullptr;
    zuEntityModel* m_SeatFigure = nullptr;
    float m_LastSpeed = 0.0f;
    float m_WheelAngle = 0.0f;
    VehicleAttachment* m_Implement = nullptr;
    Person* m_CurrentPerson = nullptr;
    int m_PendingPersonID = -1;
    int m_PendingImplementID = -1;
    int m_PendingSeatFigureID = -1;
    std::vector<VehicleWheel> m_Wheels;
    std::vector<zuModel*> m_WheelModels;
    bool m_Scrapes[3] = {false, false, false};
    int m_ScrapeCount = 0;
    unsigned char m_GoodsBoneCount = 0;
    std::vector<zuModel*> m_GoodsModels;
    VehicleArticulatedBody* m_Body = nullptr;
    D3DXQUATERNION m_AdjustedRotation{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_HoldPosition = false;
    std::vector<VehicleTread*> m_Treads;
};

class DustEmitter;
class TerrainMarker;
class zuTerrain;
struct zuBoundingVolume;

// A leased construction machine: its hire description, an engine that powers
// up and down with its operator, dirt models on its bones, dust while it
// works, and the pieces its job routines share (refusal, ignore area, corner
// routes, start corner, base height, flattening, end of job).
class EntityVehicle_Construction : public EntityVehicle {
public:
    enum { POWER_OFF = 0, POWER_STARTING = 1, POWER_RUNNING = 2, POWER_STOPPING = 3 };
    static const char* const kTooManyMessage;  // "Can't do it. Too many people on that job already..."

    EntityVehicle_Construction();
    ~EntityVehicle_Construction() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    bool CanDoTask(int) override { return false; }
    bool DoTaskStep(GameTask*, float, float) override { return false; }
    void SeatPerson(Person* person) override;
    void UnseatPerson(Person* person) override;
    void EndJob() override;

    virtual void AttachDirtModels();
    virtual void SetEngineOn(bool) {}
    virtual void SetDustEmitters(bool on);
    virtual void UpdateSmokeEmitters(float) {}
    virtual void UpdateDustEmitters(float seconds);
    // The index of bone "dust_emitterK", or -1.
    int DustBone(int k);
    virtual void ClearPileEntities();
    virtual void RemoveDustEmitters();

    // The engine comes on when a driver gets in and goes off when he leaves.
    void PowerUp();
    void PowerDown();
    int GetPowerState() const { return m_PowerState; }

    // The mean terrain height over the marker's cells becomes the base height.
    void ComputeBaseHeight(GameTask* task);
    float GetBaseHeight() const { return m_BaseHeight; }
    void SetBaseHeight(float height) { m_BaseHeight = height; }
    // Flattens the two-corner box to the base height plus the offset.
    void FlattenToBase(float offset, const D3DXVECTOR3* box);
    // Other machines of this class whose rider works the marker.
    virtual int CountMachinesOnMarker(TerrainMarker* marker);
    // The same for machines of the named class; without a marker, those
    // whose rider works any marker.
    int CountMachinesOfClassOnMarker(const std::string& className, TerrainMarker* marker);
    EntityVehicle_Construction* FindPartnerOnMarker(TerrainMarker* marker);
    // Calls f with each of the world's machines of the named class, in the
    // world's order, until f returns true; whether one did.
    template <class F>
    bool ForMachinesOfClass(const std::string& className, F&& f) const;
    // Whether the machine's operator works the marker (any marker, given none).
    static bool WorksMarker(EntityVehicle_Construction* machine, TerrainMarker* marker);
    // The corner a machine's pass starts from; a partner starts opposite.
    virtual void GetStartFlags(bool& left, bool& lower) const { left = lower = false; }

    // Seconds until a leased machine arrives.
    float GetTimeToSpawn() const { return m_TimeToSpawn; }
    void SetTimeToSpawn(float seconds) { m_TimeToSpawn = seconds; }
    const std::string& GetShortDescription() const { return m_ShortDesc; }
    const std::string& GetPreviewIcon() const { return m_PreviewIcon; }
    const std::string& GetPowerUpClip() const { return m_PowerUpAnim; }
    const std::string& GetPowerDownClip() const { return m_PowerDownAnim; }
    void SetPowerClips(const std::string& up, const std::string& down) { m_PowerUpAnim = up, m_PowerDownAnim = down; }
    int GetJobStage() const { return m_Stage; }
    void SetJobStage(int stage) { m_Stage = stage; }
    float GetJobTime() const { return m_ElapsedTime; }
    bool HasReceivedHudUpdate() const { return m_ReceivedHudUpdate; }
    void SetReceivedHudUpdate(bool received) { m_ReceivedHudUpdate = received; }
    const std::vector<DustEmitter*>& GetDustEmitters() const { return m_DustEmitters; }
    const std::vector<zuModel*>& GetDirtModels() const { return m_DirtModels; }
    void SetDirtPileModel(const std::string& file) { m_DirtPileModel = file; }

    static zuTypeInfo s_TypeInfo;

protected:
    // What a job plan starts from: the order's marker, its bounds, the
    // terrain and its cell size.
    struct JobGround {
        TerrainMarker* marker = nullptr;
        zuBoundingVolume* area = nullptr;
        zuTerrain* terrain = nullptr;
        float cell = 0.0f;
    };
    // The opening every plan shares: false when the order has no marker or
    // more than `othersAllowed` other machines of this class already work it
    // (the HUD says so), or when the marker has no bounds or the world no
    // terrain.
    bool OpenJob(GameTask* task, int othersAllowed, JobGround& ground);
    // The shared planning: four routes to the corners (0 low x low z, 1 high
    // x low z, 2 high x high z, 3 low x high z), the start corner chosen and
    // the route taken; null (and no route kept) when none was found.
    EntityPath* PlanCornerRoutes(TerrainMarker* marker, const D3DXVECTOR3 corners[4], const zuBoundingVolume& markerBox,
                                 bool& startLeft, bool& startLower, bool partnerFlags);
    // The same with the ground of `clear` (grown by one path cell) open to the
    // path finder while the routes are planned: the machine's own footprint,
    // or the marker it is to work.
    EntityPath* PlanCornerRoutesClearOf(const zuBoundingVolume& clear, TerrainMarker* marker,
                                        const D3DXVECTOR3 corners[4], const zuBoundingVolume& markerBox,
                                        bool& startLeft, bool& startLower, bool partnerFlags);
    // One route to a point, with the ground of `clear` open the same way.
    EntityPath* PlanRouteClearOf(const zuBoundingVolume& clear, const D3DXVECTOR3& to);
    // A marker's corners on the ground (0 low x low z, then counter-clockwise),
    // widened by `widenX` on both sides along x.
    static void GroundCorners(const zuBoundingVolume& box, float widenX, D3DXVECTOR3 corners[4]);
    // A fresh route mid-job: the old one goes and the new one starts at its
    // first node (null leaves the machine without a path).
    void TakeRoute(EntityPath* route);

    std::string m_ShortDesc;
    float m_TimeToSpawn = 5.0f;
    std::string m_PreviewIcon = "ui/icons/example_machine.bmp";
    bool m_ReceivedHudUpdate = false;
    float m_BaseHeight = 0.0f;
    float m_ElapsedTime = 0.0f;
    int m_Stage = 0;
    float m_DustRateBase = 0.5f;
    float m_DustRateSpread = 2.0f;
    float m_DustParticleSize = 0.1f;
    float m_DustParticleGrowth = 2.5f;
    float m_DustParticleLifetime = 3.0f;
    std::vector<zuEntity*> m_PileEntities;
    std::vector<DustEmitter*> m_DustEmitters;
    std::vector<float> m_DustSpeeds;
    // The bone of each dust emitter by its number, for the skeleton (and
    // its bone count) they were looked up in.
    std::vector<int> m_DustBones;
    const zuSkeleton* m_DustBonesSkeleton = nullptr;
    int m_DustBonesCount = 0;
    int m_PowerState = POWER_OFF;
    std::string m_PowerUpAnim;
    std::string m_PowerDownAnim;
    std::string m_DirtPileModel;
    std::vector<zuModel*> m_DirtModels;
    float m_DirtModelBaseScale = 1.0f;
};
