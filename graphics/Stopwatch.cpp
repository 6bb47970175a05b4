/*
 * Measures application time since Start plus an accumulated total; while stopped, only the total
 * is reported, and Reset zeroes both.
 */
#include "graphics/Stopwatch.h"

#include "framework/Timer.h"

void zuStopwatch::Start() {
    if (!m_Stopped) return;
    m_Start = zuTimer(zuTimerCommand::GetAppTime);
    m_Stopped = false;
}

void zuStopwatch::Reset() {
    m_Start = m_Accumulated = 0.0f;
    m_Stopped = true;
}

float zuStopwatch::GetElapsedSeconds() const {
    if (m_Stopped) return m_Accumulated;
    return zuTimer(zuTimerCommand::GetAppTime) - m_Start + m_Accumulated;
}
