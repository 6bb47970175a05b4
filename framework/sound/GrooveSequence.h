// A music sequence: an intro, loop pieces tagged with groove levels and an
// outro, as WAV sounds or media streams; and the process that plays it.
#pragma once

#include "framework/sound/SoundHandle.h"
#include "framework/sound/SoundProcess.h"

#include <functional>
#include <string>
#include <vector>

// One streamed piece of the music: the media file to play and the groove level it is tagged with.
struct GrooveStream {
    GrooveStream(std::string file, int level) : file(std::move(file)), grooveLevel(level) {}
    std::string file;
    int32_t grooveLevel = -1;
};

class GrooveSequence {
public:
    GrooveSequence() = default;
    ~GrooveSequence();
    // Copying is disabled, so two sequences never hold the same raw pointers.
    GrooveSequence(const GrooveSequence&) = delete;
    GrooveSequence& operator=(const GrooveSequence&) = delete;

    // Reports the current range through the two out-parameters and changes nothing.
    void GetGrooveRange(int& low, int& high) const {
        low = m_Low;
        high = m_High;
    }
    void SetGrooveRange(int low, int high);
    // Fills the in-range lists from the range (file order).
    void CollectInRange();

    // The WAV form of the sequence: intro, the two loop slots and outro, each a handle into the
    // sound service and null until set.
    SoundHandle* m_Intro = nullptr;
    SoundHandle* m_LoopA = nullptr;
    SoundHandle* m_LoopB = nullptr;
    SoundHandle* m_Outro = nullptr;
    bool m_StopRequested = false;
    bool m_Busy = false;
    int32_t m_Low = 0;
    int32_t m_High = 0;
    int32_t m_GroovesPerChange = 1;
    int32_t m_GroovesSinceChange = 0;
    int32_t m_Streamed = 0;
    // The streamed counterparts of the four handles above, used when the sequence plays from media
    // files.
    GrooveStream* m_IntroStream = nullptr;
    GrooveStream* m_OutroStream = nullptr;
    GrooveStream* m_LoopAStream = nullptr;
    GrooveStream* m_LoopBStream = nullptr;
    // All streamed loop pieces, and below them the ones CollectInRange picks for the current
    // range; the handle lists after them follow the same pattern.
    std::vector<GrooveStream*> m_StreamLoops;
    std::vector<GrooveStream*> m_StreamLoopsInRange;
    std::vector<SoundHandle*> m_Loops;
    std::vector<SoundHandle*> m_LoopsInRange;
    std::function<void()> m_GrooveChangeCallback;
};

class GrooveSequenceHandler : public SoundProcess {
public:
    // The playback stages reported by GetState; a new handler starts in STATE_INTRO.
    enum { STATE_INTRO = 0, STATE_LOOP = 1, STATE_LOOP_STARTING = 2, STATE_OUTRO = 3, STATE_FINISHED = 4 };

    GrooveSequenceHandler(SoundWizard* owner, GrooveSequence* sequence) : SoundProcess(owner), m_Sequence(sequence) {}
    bool Process(float elapsed) override;
    int GetState() const { return m_State; }

private:
    bool ProcessWave();
    bool ProcessStream();

    GrooveSequence* m_Sequence;
    int32_t m_State = STATE_INTRO;
};
