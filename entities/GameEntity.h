// The base of people, vehicles, implements, structures and idle areas: what
// the game needs of any of its units beyond a model in the world. Daily and
// maintenance costs, the random events it takes part in, a description, its
// sounds, the models riding on its bones, the orders it offers, a dated
// history saved with the game and a pulsing marker on the ground after a
// random event struck it.
#pragma once

#include "entities/ModelAttacher.h"
#include "entities/TaskContainer.h"
#include "framework/sound/SoundSet.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/EntityModel.h"

#include <deque>
#include <string>

class GameTask;
class RandomEvent;
class zuModel;
class zuStopwatch;
class zuTerrainDecalCentered;

class GameEntity : public zuEntityModel, public TaskContainer {
public:
    enum { KIND_GAME_ENTITY = 24 };
    // The most history lines an entity keeps; the oldest go first.
    enum { MAX_HISTORY_LINES = 100 };
    // Seconds an event marker shows before it goes by itself.
    static constexpr float EVENT_MARKER_SECONDS = 7.0f;
    static const char* const EVENT_MARKER_TEXTURE;

    // Each game entity is listed with the application while it lives.
    GameEntity();
    ~GameEntity() override;
    GameEntity(const GameEntity&) = delete;
    GameEntity& operator=(const GameEntity&) = delete;

    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Update(float seconds) override;
    // Selecting or deselecting takes a showing event marker away.
    void SetSelected(bool selected, int unused) override;
    void SetModel(zuModel* model) override;

    // What the entity costs the company per game day.
    virtual float GetCostPerDay() const { return m_CostPerDay; }
    virtual void SetCostPerDay(float cost) { m_CostPerDay = cost; }
    virtual void SetMaintenanceCost(int cost) { m_MaintenanceCost = cost; }
    virtual int GetMaintenanceCost() const { return m_MaintenanceCost; }
    virtual void OnOrdersReset(float) {}
    // A big entity gets a marker twice the size; returns the flag.
    virtual bool SetBigEntity(bool big);
    // Records the event in the history and shows the marker, unless a
    // marker from an earlier event still shows.
    virtual void OnRandomEvent(RandomEvent* event);
    // Told once the entity has been delivered to the site as a hire: a
    // worker announces himself.
    virtual void OnHired();
    virtual bool CanDoTask(int taskID) { (void)taskID; return false; }
    virtual bool DoTaskStep(GameTask* task, float seconds, float extra) { (void)task; (void)seconds; (void)extra; return false; }
    virtual void StopSounds();
    // Redraws the marker around the model (null: the entity's own).
    virtual void UpdateEventMarker(zuModel* model);

    // One dated line in the history; false when the entity is outside the
    // game world or the text is empty or does not fit.
    bool AddHistoryText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The text is taken as it is, never as a format.
    bool AddHistoryLine(const std::string& text) { return AddHistoryText("%s", text.c_str()); }
    void RemoveEventMarker();
    bool IsEventMarkerShowing() const { return m_MarkerWatch != nullptr; }
    // True when the game HUD has this entity selected.
    bool IsHudSelection() const;

    const std::deque<std::string>& GetHistory() const { return m_History; }
    SoundSet& GetSoundSet() { return m_Sounds; }
    ModelAttacher& GetModelAttacher() { return m_Attacher; }
    const std::string& GetDescription() const { return m_Description; }
    void SetDescription(const std::string& text) { m_Description = text; }
    const std::string& GetSoundPath() const { return m_SoundPath; }
    void SetSoundPath(const std::string& folder) { m_SoundPath = folder; }
    // The mask of random-event classes the entity takes part in.
    int GetEventClasses() const { return m_EventClasses; }
    void SetEventClasses(int mask) { m_EventClasses = mask; }
    float GetDecalSizeModifier() const { return m_DecalSizeModifier; }
    void SetDecalSizeModifier(float modifier) { m_DecalSizeModifier = modifier; }
    bool GetShowEventMarkers() const { return m_ShowEventMarkers; }
    void SetShowEventMarkers(bool show) { m_ShowEventMarkers = show; }
    bool GetDrawSelectionDecal() const { return m_DrawSelectionDecal; }
    void SetDrawSelectionDecal(bool draw) { m_DrawSelectionDecal = draw; }
    zuTerrainDecalCentered* GetEventMarkerDecal() const { return m_MarkerDecal; }

private:
    float m_CostPerDay = 0.0f;
    ModelAttacher m_Attacher;
    int m_MaintenanceCost = 0;
    int m_EventClasses = 0;
    zuTerrainDecalCentered* m_MarkerDecal = nullptr;
    zuStopwatch* m_MarkerWatch = nullptr;
    D3DXVECTOR3 m_LastMarkerPosition{0.0f, 0.0f, 0.0f};
    float m_LastMarkerSize = 0.0f;
    float m_DecalSizeModifier = 1.0f;
    std::string m_Description = "<none>";
    std::string m_SoundPath;
    std::deque<std::string> m_History;
    SoundSet m_Sounds;
    bool m_ShowEventMarkers = true;
    bool m_DrawSelectionDecal = true;
};
