/*
 * Two per-frame tasks: one waits for its sound to stop and then frees it, and the other ramps a
 * volume linearly over a duration.
 */
#include "framework/sound/SoundProcess.h"

#include "framework/sound/SoundWizard.h"
#include "framework/LinearRamp.h"

bool ReleaseSoundWhenFinished::Process(float) {
    if (m_Owner->IsPlaying(m_Handle)) return false;
    m_Owner->ReleaseSound(m_Handle);
    return true;
}

VolumeHandler::VolumeHandler(SoundWizard* owner, const SoundHandle& handle, int startVolume, int targetVolume,
                             int durationMs)
    : SoundProcess(owner),
      m_Handle(handle),
      m_Duration(static_cast<float>(durationMs / 1000.0)),
      m_StartVolume(startVolume),
      m_TargetVolume(targetVolume) {}

bool VolumeHandler::Process(float elapsed) {
    m_Elapsed += elapsed;
    // Sends the volume at most about three times a second, plus in the frame the duration is
    // reached, e.g. with 0.1 s frames updates go out at 0.4, 0.8 and 1.2 s.
    if (m_Elapsed - m_LastSent > 0.33333334f || m_Elapsed >= m_Duration) {
        LinearRamp ramp(0.0f, m_Duration, static_cast<float>(m_StartVolume), static_cast<float>(m_TargetVolume));
        m_Owner->SetVolume(m_Handle, static_cast<int>(ramp.Evaluate(m_Elapsed)), 0);
        m_LastSent = m_Elapsed;
    }
    return m_Elapsed >= m_Duration;
}
