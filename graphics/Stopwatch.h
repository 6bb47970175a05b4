// A stopwatch on the application time.
#pragma once

class zuStopwatch {
public:
    void Start();
    void Reset();
    float GetElapsedSeconds() const;
    int GetElapsedWholeSeconds() const { return static_cast<int>(GetElapsedSeconds()); }
    bool IsStopped() const { return m_Stopped; }

private:
    float m_Start = 0.0f;
    float m_Accumulated = 0.0f;
    // Starts stopped; Start only takes effect from this state, so a second Start keeps the first
    // start time.
    bool m_Stopped = true;
};
