/*
 * Plays music as an intro, a chain of loops chosen by groove level, and an outro. GrooveSequence
 * owns the in-memory sound handles and stream entries. SetGrooveRange picks the next loop at
 * random among those whose groove level lies in [low, high]. GrooveSequenceHandler::Process
 * advances a state machine on each call and returns true once finished. With sounds it plays and
 * stops them through SoundWizard; with streams it switches SoundWizard's players as the current
 * one nears its end. m_Busy, shared between both, holds loop changes back while a range is being
 * set.
 */
#include "framework/sound/GrooveSequence.h"

#include "framework/sound/SoundWizard.h"
#include "framework/Random.h"

GrooveSequence::~GrooveSequence() {
    delete m_Intro;
    delete m_Outro;
    for (SoundHandle* loop : m_Loops) delete loop;
    delete m_IntroStream;
    delete m_OutroStream;
    for (GrooveStream* loop : m_StreamLoops) delete loop;
}

// Both bounds are inclusive.
void GrooveSequence::CollectInRange() {
    m_LoopsInRange.clear();
    m_StreamLoopsInRange.clear();
    for (SoundHandle* loop : m_Loops)
        if (loop->grooveLevel >= m_Low && loop->grooveLevel <= m_High) m_LoopsInRange.push_back(loop);
    for (GrooveStream* loop : m_StreamLoops)
        if (loop->grooveLevel >= m_Low && loop->grooveLevel <= m_High) m_StreamLoopsInRange.push_back(loop);
}

// m_Busy blocks re-entry. When no loop matches the new range, the previous in-range list is kept
// and the next loop is drawn from it. m_GroovesSinceChange ends at 1 if a loop was picked,
// otherwise 0.
void GrooveSequence::SetGrooveRange(int low, int high) {
    if (m_Busy) return;
    m_Busy = true;
    m_Low = low;
    m_High = high;
    m_GroovesSinceChange = 0;
    if (m_Streamed) {
        std::vector<GrooveStream*> found;
        for (GrooveStream* loop : m_StreamLoops)
            if (loop->grooveLevel >= low && loop->grooveLevel <= high) found.push_back(loop);
        if (!found.empty()) m_StreamLoopsInRange = found;
        if (!m_StreamLoopsInRange.empty()) {
            // The chosen stream is loaded into player B ahead of time, so the loop change only has
            // to swap players.
            m_LoopBStream = m_StreamLoopsInRange[RandomInt(static_cast<int>(m_StreamLoopsInRange.size()))];
            if (SoundWizard* wizard = SoundWizard::GetInstance())
                wizard->LoadIntoPlayer(wizard->m_PlayerB, m_LoopBStream->file);
            m_GroovesSinceChange = 1;
        }
    } else {
        std::vector<SoundHandle*> found;
        for (SoundHandle* loop : m_Loops)
            if (loop->grooveLevel >= low && loop->grooveLevel <= high) found.push_back(loop);
        if (!found.empty()) m_LoopsInRange = found;
        if (!m_LoopsInRange.empty()) {
            m_LoopB = m_LoopsInRange[RandomInt(static_cast<int>(m_LoopsInRange.size()))];
            m_GroovesSinceChange = 1;
        }
    }
    m_Busy = false;
}

// A missing sequence counts as finished.
bool GrooveSequenceHandler::Process(float) {
    if (!m_Sequence) return true;
    return m_Sequence->m_Streamed ? ProcessStream() : ProcessWave();
}

bool GrooveSequenceHandler::ProcessWave() {
    GrooveSequence& s = *m_Sequence;
    SoundWizard& w = *m_Owner;
    const int volume = SoundWizard::GetMusicVolume();
    auto playing = [&](SoundHandle* h) { return h && w.IsPlaying(*h); };
    auto play = [&](SoundHandle* h) {
        if (h) w.Play(*h, false, volume);
    };
    // Starts the outro and consumes the stop request.
    auto toOutro = [&] {
        m_State = STATE_OUTRO;
        play(s.m_Outro);
        s.m_StopRequested = false;
    };
    switch (m_State) {
    case STATE_INTRO:
        // A stop during the intro cuts the intro off at once.
        if (s.m_StopRequested) {
            if (s.m_Intro) w.Stop(*s.m_Intro);
            toOutro();
        } else if (s.m_Intro && !playing(s.m_Intro)) {
            if (s.m_LoopA) {
                play(s.m_LoopA);
                m_State = STATE_LOOP;
            } else if (s.m_Outro) {
                play(s.m_Outro);
                m_State = STATE_OUTRO;
            }
        }
        break;
    case STATE_LOOP:
        // Changes happen only at a loop boundary, and never while a range change is in progress.
        if (s.m_Busy || playing(s.m_LoopA)) break;
        if (s.m_StopRequested) {
            toOutro();
        } else {
            if (s.m_LoopB) {
                m_State = STATE_LOOP_STARTING;
                // LoopB is not cleared, so the same loop repeats until SetGrooveRange picks
                // another.
                s.m_LoopA = s.m_LoopB;
                play(s.m_LoopA);
            } else if (s.m_Outro) {
                play(s.m_Outro);
                m_State = STATE_OUTRO;
            }
            if (s.m_GrooveChangeCallback) s.m_GrooveChangeCallback();
        }
        break;
    // Waits until the new loop reports playing, so the next call does not take it for already
    // finished.
    case STATE_LOOP_STARTING:
        if (s.m_StopRequested) toOutro();
        else if (playing(s.m_LoopA)) m_State = STATE_LOOP;
        break;
    case STATE_OUTRO:
        // Without an outro the sequence finishes on the next call.
        if (!s.m_Outro || !playing(s.m_Outro)) {
            m_State = STATE_FINISHED;
            return true;
        }
        break;
    default:
        return true;
    }
    return false;
}

bool GrooveSequenceHandler::ProcessStream() {
    GrooveSequence& s = *m_Sequence;
    SoundWizard& w = *m_Owner;
    LONGLONG position = 0, duration = 0;
    if (w.m_Seeking) {
        w.m_Seeking->GetCurrentPosition(&position);
        w.m_Seeking->GetDuration(&duration);
    }
    // atEnd is true within 250000 units of the duration, and also when there is no seeking
    // interface, since both values then stay 0. The current control is stopped and rewound to 0.
    const bool atEnd = position >= duration - 250000;
    if (atEnd && w.m_Control) {
        w.m_Control->Stop();
        LONGLONG zero = 0;
        if (w.m_Seeking)
            w.m_Seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    switch (m_State) {
    case STATE_INTRO:
        if (w.m_Control && atEnd) {
            if (s.m_LoopAStream) {
                w.SwitchToPlayer(w.m_PlayerA);
                m_State = STATE_LOOP;
            } else if (s.m_OutroStream) {
                w.SwitchToPlayer(w.m_OutroPlayer);
                m_State = STATE_OUTRO;
            }
        }
        break;
    case STATE_LOOP:
        if (!w.m_Control || s.m_Busy || !atEnd) break;
        if (s.m_StopRequested) {
            if (s.m_OutroStream) w.SwitchToPlayer(w.m_OutroPlayer);
            m_State = STATE_OUTRO;
            s.m_StopRequested = false;
        } else {
            if (s.m_LoopBStream) {
                m_State = STATE_LOOP_STARTING;
                // The preloaded player B becomes A, and the old A becomes the player
                // SetGrooveRange loads next.
                std::swap(w.m_PlayerA, w.m_PlayerB);
                s.m_LoopAStream = s.m_LoopBStream;
                w.SwitchToPlayer(w.m_PlayerA);
            } else if (s.m_OutroStream) {
                w.SwitchToPlayer(w.m_OutroPlayer);
                m_State = STATE_OUTRO;
            }
            if (s.m_GrooveChangeCallback) s.m_GrooveChangeCallback();
        }
        break;
    case STATE_LOOP_STARTING:
        if (w.m_Control) {
            OAFilterState state = 0;
            w.m_Control->GetState(1000, &state);
            m_State = STATE_LOOP;
        }
        break;
    // The stream outro state finishes on the next call without waiting for the outro.
    case STATE_OUTRO:
        m_State = STATE_FINISHED;
        return true;
    default:
        return true;
    }
    return false;
}
