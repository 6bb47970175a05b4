// Scripted input for whole-game tests: when GAME_INPUT_SCRIPT names a file,
// the message pump feeds the keys and mouse events it lists, in order, as if
// a player made them. Steps wait on presented frames or on the game's own
// signs, never on wall time (which only bounds the waits on the game); a
// scripted run presents at most 60 frames a second, as a display would.
// A frame wait is a floor, not a measure: on a loaded machine each frame
// carries more game time, so where the game must not run on too far (a crew
// that would wander off, a day that would end) or must have got somewhere
// (a hire come, a bar slid in), a script waits on the game's sign instead.
//
//   wait-frames N        hold the rest until N more frames were presented
//   wait-log TEXT        hold the rest until the game's log has written a
//                        line holding TEXT since the script's last input
//                        (and after the line the last wait-log met)
//   wait-until SIGN      hold the rest until the game reports the sign
//                        (the game answers; see Game::AnswerScriptSign)
//   wait-limit SECONDS   the wall-clock bound of later wait-log and
//                        wait-until lines (300 s at first); a wait that
//                        passes it ends the script, and the game closes
//                        with exit code 3 and a line on stderr naming what
//                        was waited for
//   repeat [PLAYS]       the lines up to the next "until" are played again
//   until SIGN           while the sign has not come within 60 frames after
//                        them, at most PLAYS times in all (5 when not given:
//                        a double click that two slow frames turned into
//                        two presses); the sign must show what the lines
//                        did before they could do it again
//   when SIGN            the lines up to the next "end" are played only
//   end                  when the sign holds as the "when" is reached (a
//                        window that may or may not have come to be
//                        answered); no "when", "repeat" or "until" within
//   key-down NAME        a key by its SDL name ("Escape", "F9", "A")
//   key-up NAME
//   key NAME             down, a one-frame wait, up
//   type TEXT            the characters typed, one a step (as the keyboard's
//                        text input gives them)
//   mouse-move DX DY     relative motion
//   mouse-down B         button 0 (left), 1 (right) or 2 (middle)
//   mouse-up B
//
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace win32 {

struct InputScriptStep {
    enum Kind {
        WAIT_FRAMES,
        KEY_DOWN,
        KEY_UP,
        MOUSE_MOVE,
        MOUSE_DOWN,
        MOUSE_UP,
        TEXT,
        WAIT_LOG,
        WAIT_SIGN,
        WAIT_LIMIT,
        REPEAT,
        UNTIL,
        WHEN,
        END,
    };
    Kind kind;
    int a = 0;  // frames, SDL scancode, x motion, button, character, seconds;
                // a repeat's until, an until's repeat, a when's end (step
                // indices)
    int b = 0;  // y motion; the script line of a wait, an until or a when
    std::string text = {};  // the log text or the sign waited for
    int plays = 5;  // a repeat's most plays
    bool operator==(const InputScriptStep&) const = default;
};

// What the game says of a sign: it holds, not yet, or the game knows no such
// sign (which ends the script at once).
enum class SignState { HOLDS, PENDING, UNKNOWN };
using SignCheck = std::function<SignState(const std::string& sign)>;

// The game's answer to wait-until and until lines; an empty check knows no
// sign. Set by the game once it can answer, cleared when it goes.
void SetScriptSignCheck(SignCheck check);
// Hands a line the game's log wrote to the script (wait-log); nothing
// without one.
void NoteLogLine(const char* line);

// Reads a script. A line it does not understand goes to `unknown` with its
// number (from 1) and is skipped; so does an "until" without its "repeat",
// a "repeat" inside another or without its "until", an "end" without its
// "when", and a "when", "repeat" or "until" inside a "when"; a "when" left
// open is reported and its lines are played as if it were not there.
std::vector<InputScriptStep> ParseInputScript(const std::string& text,
                                              const std::function<void(int line, const std::string& text)>& unknown);

// Plays steps against frame and poll counts, the game's log lines and signs.
// A wait ends once its frames were presented (its line was written, its
// sign holds) and, when the input devices poll at all, they polled after the
// events before it, so a press and its release never fall in one poll.
class InputScriptPlayer {
public:
    // `signs` answers the signs; `now` gives wall-clock seconds for the
    // bounds of the waits on the game (a steady clock when empty).
    explicit InputScriptPlayer(std::vector<InputScriptStep> steps, SignCheck signs = {},
                               std::function<double()> now = {});
    void FramePresented() { ++m_Frames; }
    void InputPolled() { m_Polled = m_PolledSinceFeed = true; }
    // A line the game's log wrote.
    void LogLine(const std::string& line);
    // Hands every event step that is due to `send`, up to the next wait that
    // has not ended.
    void Feed(const std::function<void(const InputScriptStep&)>& send);
    bool Finished() const { return m_Next >= m_Steps.size(); }
    // Why the script ended before its last line ("" while it has not): a
    // wait past its bound, a repeat that never brought its sign, an unknown
    // sign. No step is fed after it.
    const std::string& Failure() const { return m_Failure; }

private:
    // Whether the wait or until at m_Next has what it waits for.
    bool Met(const InputScriptStep& step);
    void Fail(const InputScriptStep& step, const std::string& why);
    double Now() const;

    std::vector<InputScriptStep> m_Steps;
    SignCheck m_Signs;
    std::function<double()> m_Now;
    size_t m_Next = 0;
    long m_Frames = 0;
    long m_WaitUntil = -1;     // frame count that ends the frame wait in progress
    double m_WaitStarted = -1;  // when the wait on the game in progress began
    double m_Limit = 300;      // seconds
    int m_Attempts = 0;        // plays of the repeat in progress
    bool m_Polled = false;  // a game without input devices never polls
    bool m_PolledSinceFeed = false;
    // The log lines written since the last input or the last line a wait
    // met, whichever came later; the oldest go past a few thousand.
    std::vector<std::string> m_Lines;
    std::string m_Failure;
};

}  // namespace win32
