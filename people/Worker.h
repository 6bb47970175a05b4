// A hired worker.
#pragma once

#include "people/Person.h"

class Worker : public Person {
public:
    Worker();
    // A worker is listed with the application from his initialisation on.
    ~Worker() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Initialize() override;
    // The worker's idle or break time of the current game day, in game hours.
    float GetIdleHoursToday() const { return 0.0f; }
    // Seconds until a hired worker arrives.
    float GetTimeToSpawn() const { return m_TimeToSpawn; }
    void SetTimeToSpawn(float seconds) { m_TimeToSpawn = seconds; }
    // Seconds the worker has been on his break; above 0 while on one.
    float GetTimeOnBreak() const { return m_TimeOnBreak; }
    void SetTimeOnBreak(float seconds) { m_TimeOnBreak = seconds; }

    static zuTypeInfo s_TypeInfo;

private:
    float m_TimeToSpawn = 5.0f;
    float m_TimeOnBreak = 0.0f;
};
