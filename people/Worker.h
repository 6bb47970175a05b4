// A hired worker: a person with a hire definition (delivery time, daily cost,
// skill, work rate, idle threshold), an account of how he spends his time, a
// daily morale ceiling and the morale drawn from it, the urge to take a break
// when bored, and skill growth with promotion from construction worker to
// journeyman to master tradesman.
#pragma once

#include "framework/sound/SoundHandle.h"
#include "people/Person.h"

#include <vector>

class GameEntity;
class RandomEvent;
class TerrainMarker;
class Worker_Foreman;
class zuStateArchive;

// What a worker looks like at one work state and sub-state: the props he
// puts on in this order, the clip, the emitters on his right hand and the
// sound (looping or once).
struct WorkProp {
    const char* name;
    const char* file;
    const char* bone;  // null for a pile set down where he stands
};
struct WorkLook {
    std::vector<WorkProp> props;
    std::string clip;  // "" keeps the idle clip; "walk" stands for his walk clip
    std::vector<const char*> emitters;
    bool emitterManager = false;  // made even without emitters
    const char* sound = nullptr;
    bool looping = false;
};

class Worker : public Person {
public:
    enum {
        KIND_WORKER = 25,
        KIND_CONSTRUCTION = 26,
        KIND_JOURNEYMAN = 27,
        KIND_MASTER = 28,
        KIND_OPERATOR = 30
    };

    Worker();
    // A worker is listed with the application from his initialisation on.
    ~Worker() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    // An "Idle Worker" event only asks for a break; it writes no history.
    void OnRandomEvent(RandomEvent* event) override;
    bool CanDoTask(int taskID) override;
    // A rider's marker goes around the machine he rides, not his hidden figure.
    void UpdateEventMarker(zuModel* model) override;

    // An order chosen in the employee panel, by an event or by the break
    // urge; true when it was taken up.
    virtual bool DoMenuTask(int taskID);
    // The construction trades' orders: demolish and take a break.
    bool FillTaskMenu() override;
    // Starts the player's layout of a new job-site marker for an order; an
    // empty texture means the terrain type's own marker texture. Answers the
    // marker (owned by the world), or null without a world.
    virtual TerrainMarker* BeginTaskAreaPlacement(const std::string& terrainType, std::string texture,
                                                  bool limitToTextureWidth, bool limitToTextureLength,
                                                  bool autoRotateTexture);

    // Dresses the worker for the work state and sub-state (sub-state 1, or a
    // state beyond the table, only takes the previous look off).
    void SetWorkAnimation(int state, int subState) override;
    void StopWorkLook() override;
    bool ProduceWasteMaterials(GameTask* task, float seconds) override;
    // The look of a state and sub-state; racetrack is whether the structure
    // worked on is a racetrack piece. Null for a bare worker.
    static const WorkLook* GetWorkLook(int state, int subState, bool racetrack);
    const SoundHandle& GetWorkSound() const { return m_WorkSound; }

    // The time accounting of one frame; true when a new game day began.
    bool AccountTime(float seconds);
    // Skill growth and promotion.
    void UpdateSkill(float seconds);
    // The morale ceiling of a new day.
    float ComputeMoraleMarker();
    // The first foreman closer than range (a foreman finds himself), or null.
    Worker_Foreman* IsForemanNearby(float range);

    // The day's morale from the lifetime working and idle seconds under the
    // ceiling. With neither yet (a first day spent walking), the ceiling.
    static float DailyMorale(float ceiling, float working, float idle);
    // The morale after `seconds` more of a break: it climbs towards 1 the
    // faster the lower it is, and never past 1.
    static float BreakMorale(float morale, float seconds);
    // The ceiling from the estimated remaining work time against the days
    // left (ignored without a scenario) and whether an idle area is close.
    static float MoraleCeiling(bool hasSchedule, float estimated, float daysLeft, bool idleAreaNear);

    // The worker's idle or break time of the current game day, in game hours.
    float GetIdleHoursToday() const;
    // Seconds until a hired worker arrives.
    float GetTimeToSpawn() const { return m_TimeToSpawn; }
    void SetTimeToSpawn(float seconds) { m_TimeToSpawn = seconds; }
    // Seconds the worker has been on his break; above 0 while on one and
    // after it until a working task starts.
    float GetTimeOnBreak() const { return m_TimeOnBreak; }
    void SetTimeOnBreak(float seconds) { m_TimeOnBreak = seconds; }
    float GetTimeOnJob() const { return m_TimeOnJob; }
    float GetTimeBored() const { return m_TimeBored; }
    void SetTimeBored(float seconds) { m_TimeBored = seconds; }
    float GetTimeIdle() const { return m_TimeIdle; }
    float GetTimeWorking() const { return m_TimeWorking; }
    void SetTimeWorking(float seconds) { m_TimeWorking = seconds; }
    void SetTimeIdle(float seconds) { m_TimeIdle = seconds; }
    float GetTimeSupervised() const { return m_TimeSupervised; }
    float GetTimeSinceLastBreak() const { return m_TimeSinceLastBreak; }
    float GetTimeWorkedSinceLastBreak() const { return m_TimeWorkedSinceLastBreak; }
    float GetIdleTimeToday() const { return m_IdleTimeToday; }
    float GetMoraleMarker() const { return m_MoraleMarker; }
    void SetMoraleMarker(float marker) { m_MoraleMarker = marker; }
    int GetSkillLevel() const { return m_SkillLevel; }
    // The trade hired: 0 equipment operator, 1 construction worker,
    // 2 journeyman, 3 master tradesman, 4 foreman; -1 for no trade. Set by
    // the trade's constructor; a promotion keeps it.
    enum { TRADE_NONE = -1, TRADE_OPERATOR = 0, TRADE_CONSTRUCTION = 1, TRADE_JOURNEYMAN = 2, TRADE_MASTER = 3,
           TRADE_FOREMAN = 4 };
    int GetTradeCode() const { return m_TradeCode; }
    // Waste grows as skill falls.
    float GetWasteFactor() const { return static_cast<float>(4 - m_SkillLevel); }
    float GetIdleThreshold() const { return m_IdleThreshold; }
    void SetIdleThreshold(float seconds) { m_IdleThreshold = seconds; }
    bool GetIsForemanNearby() const { return m_IsForemanNearby; }
    float GetOrigConstructionRate() const { return m_OrigConstructionRate; }
    int GetTargetID() const { return m_TargetID; }
    // Looked up by id: null once the entity has gone.
    GameEntity* GetTarget() const;
    void SetTarget(int entityID);

    static zuTypeInfo s_TypeInfo;

protected:
    int m_TradeCode = TRADE_NONE;
    // The trade's look: the model's "body" subset shows only this texture
    // (a model without one keeps its textures).
    void ApplyBodyTexture(const char* path);
    // The marker placement shared by the trades; handles hidden or left as
    // the marker starts.
    TerrainMarker* PlaceTaskArea(const std::string& terrainType, std::string texture, bool limitToTextureWidth,
                                 bool limitToTextureLength, bool autoRotateTexture, bool hideHandles);

private:
    // The saved fields beside the target, one list for loading and saving.
    void StateFields(zuStateArchive& archive);
    // Morale set to full for the panel's worker, whose panel is refilled.
    void RefreshPanelAfterPromotion();
    void StopWorkSound();
    void Promote(int fromKind, int toKind, const char* name, float costPerDay);

    float m_YOffset = 0.0f;
    float m_TimeToSpawn = 5.0f;
    float m_TimeBored = 0.0f;
    float m_TimeIdle = 0.0f;
    float m_IdleTimeToday = 0.0f;
    float m_TimeOnBreak = 0.0f;
    float m_TimeWorking = 0.0f;
    float m_TimeOnJob = 0.0f;
    float m_TimeSupervised = 0.0f;
    float m_TimeSinceLastBreak = 0.0f;
    float m_TimeWorkedSinceLastBreak = 0.0f;
    float m_TimeOfLastSupervisorCheck = 0.0f;
    float m_MoraleMarker = 0.5f;
    int m_SkillLevel = 1;
    bool m_IsForemanNearby = false;
    int m_TargetID = -1;
    // Whether the id named a game entity when it was set.
    bool m_HasTarget = false;
    float m_IdleThreshold = 90.0f;
    // The looping work sound; invalid while none plays.
    SoundHandle m_WorkSound;
};
