// The world of a game in progress. Stand-in until the game world is built:
// the calls the rest of the game makes of it.
#pragma once

#include "world/World.h"

class Scenario;
class zuSpawnPoint;

class AppWorld : public zuWorld {
public:
    Scenario* GetScenario() const { return m_Scenario; }
    void SetScenario(Scenario* scenario) { m_Scenario = scenario; }
    zuSpawnPoint* GetWorkerSpawnPoint() { return m_WorkerSpawnPoint; }
    void SetWorkerSpawnPoint(zuSpawnPoint* spawnPoint) { m_WorkerSpawnPoint = spawnPoint; }
    float GetSecondsPlayed() const { return m_SecondsPlayed; }
    int GetDayOfYear() const { return 1; }
    static float SecondsToHours(float seconds) { return seconds / 2.5f; }

private:
    Scenario* m_Scenario = nullptr;
    zuSpawnPoint* m_WorkerSpawnPoint = nullptr;
    float m_SecondsPlayed = 0.0f;
};
