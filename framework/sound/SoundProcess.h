// Small per-frame tasks of the sound service: free a sound when it ends, ramp
// a volume. The music's handler is in GrooveSequence.h.
#pragma once

#include "framework/sound/SoundHandle.h"

class SoundWizard;

class SoundProcess {
public:
    explicit SoundProcess(SoundWizard* owner) : m_Owner(owner) {}
    virtual ~SoundProcess() = default;
    // True when the task is finished.
    virtual bool Process(float elapsed) = 0;

protected:
    SoundWizard* m_Owner;
};

class ReleaseSoundWhenFinished : public SoundProcess {
public:
    ReleaseSoundWhenFinished(SoundWizard* owner, const SoundHandle& handle) : SoundProcess(owner), m_Handle(handle) {}
    bool Process(float elapsed) override;

private:
    SoundHandle m_Handle;
};

class VolumeHandler : public SoundProcess {
public:
    VolumeHandler(SoundWizard* owner, const SoundHandle& handle, int startVolume, int targetVolume, int durationMs);
    bool Process(float elapsed) override;

private:
    SoundHandle m_Handle;
    float m_Duration;
    float m_Elapsed = 0.0f;
    float m_LastSent = 0.0f;
    int32_t m_StartVolume;
    int32_t m_TargetVolume;
};
