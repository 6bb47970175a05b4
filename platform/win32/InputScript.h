// Scripted input for whole-game tests: when GAME_INPUT_SCRIPT names a file,
// the message pump feeds the keys and mouse events it lists, in order, as if
// a player made them. Steps wait on presented frames, never on wall time, so
// a script plays the same on a loaded machine; a scripted run presents at
// most 60 frames a second, as a display would, so it plays the same on a
// quiet one too.
//
//   wait-frames N        hold the rest until N more frames were presented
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
    enum Kind { WAIT_FRAMES, KEY_DOWN, KEY_UP, MOUSE_MOVE, MOUSE_DOWN, MOUSE_UP, TEXT };
    Kind kind;
    int a = 0;  // frames, SDL scancode, x motion, button or character
    int b = 0;  // y motion
    bool operator==(const InputScriptStep&) const = default;
};

// Reads a script. A line it does not understand goes to `unknown` with its
// number (from 1) and is skipped.
std::vector<InputScriptStep> ParseInputScript(const std::string& text,
                                              const std::function<void(int line, const std::string& text)>& unknown);

// Plays steps against frame and poll counts. A wait ends once its frames were
// presented and, when the input devices poll at all, they polled after the
// events before it, so a press and its release never fall in one poll.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<InputScriptStep> steps) : m_Steps(std::move(steps)) {}
    void FramePresented() { ++m_Frames; }
    void InputPolled() { m_Polled = m_PolledSinceFeed = true; }
    // Hands every event step that is due to `send`, up to the next wait that
    // has not ended.
    void Feed(const std::function<void(const InputScriptStep&)>& send);
    bool Finished() const { return m_Next >= m_Steps.size(); }

private:
    std::vector<InputScriptStep> m_Steps;
    size_t m_Next = 0;
    long m_Frames = 0;
    long m_WaitUntil = -1;  // frame count that ends the wait in progress
    bool m_Polled = false;  // a game without input devices never polls
    bool m_PolledSinceFeed = false;
};

}  // namespace win32
