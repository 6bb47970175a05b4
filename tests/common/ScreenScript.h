// An input script for the real executable (GAME_INPUT_SCRIPT) written in
// screen places: the script knows only relative pointer motion, so each move
// is worked out from where the last one left the pointer. Each call appends
// in turn (the operands of one expression would be evaluated in no fixed
// order, so chain the calls rather than nesting them).
#pragma once

#include <string>
#include <utility>

class ScreenScript {
public:
    // `start` is the script so far, leaving the pointer at (x, y); `settle`
    // is the frames waited after each move so the GUI sees the pointer there
    // before a press.
    explicit ScreenScript(std::string start = "", int x = 0, int y = 0, int settle = 2)
        : m_Text(std::move(start)), m_X(x), m_Y(y), m_Settle(settle) {}

    // The pointer to the top left corner, where the GUI stops it; only on the
    // front end, where a screen edge scrolls nothing.
    ScreenScript& Home() {
        m_Text += "mouse-move -2000 -2000\nwait-frames 1\n";
        m_X = m_Y = 0;
        return *this;
    }
    ScreenScript& To(int x, int y) {
        m_Text += "mouse-move " + std::to_string(x - m_X) + " " + std::to_string(y - m_Y) + "\n";
        m_X = x;
        m_Y = y;
        return Wait(m_Settle);
    }
    // A press and release where the pointer is, then `after` frames.
    ScreenScript& Click(int after = 6) {
        m_Text += "mouse-down 0\nwait-frames 2\nmouse-up 0\n";
        return Wait(after);
    }
    ScreenScript& ClickAt(int x, int y, int after = 6) { return To(x, y).Click(after); }
    // Two presses well inside the grids' double-click time, `gap` frames
    // between each change of the button.
    ScreenScript& DoubleClick(int gap = 1, int after = 6) {
        const std::string pause = "wait-frames " + std::to_string(gap) + "\n";
        m_Text += "mouse-down 0\n" + pause + "mouse-up 0\n" + pause + "mouse-down 0\n" + pause + "mouse-up 0\n";
        return Wait(after);
    }
    ScreenScript& DoubleClickAt(int x, int y, int gap = 1, int after = 6) { return To(x, y).DoubleClick(gap, after); }
    ScreenScript& Wait(int frames) {
        m_Text += "wait-frames " + std::to_string(frames) + "\n";
        return *this;
    }
    ScreenScript& Line(const std::string& line) {
        m_Text += line + "\n";
        return *this;
    }
    // Clears a text box the caret is in and types `text` (the box's end
    // first, then enough Backspaces for any offered name).
    ScreenScript& Retype(const std::string& text, int clear = 40) {
        Line("key End");
        for (int i = 0; i < clear; ++i) Line("key Backspace");
        return Line("type " + text).Wait(3);
    }

    // In play: the HUD's "Menu" at (30, 284), its "save" at (400, 277); in
    // the save window a click at the end of the name box (575, 380), the
    // offered name cleared and `name` typed, then "Save" at (340, 420).
    ScreenScript& SaveFromTheMenu(const std::string& name) {
        ClickAt(30, 284).ClickAt(400, 277).Wait(5).ClickAt(575, 380);
        return Retype(name).ClickAt(340, 420).Wait(10);
    }
    // The menu's "exit game" at (400, 379), confirmed with "Yes" at
    // (358, 348), then, once the main menu has faded in, its "Quit" at
    // (400, 490).
    ScreenScript& QuitThroughTheMenus() {
        return ClickAt(30, 284).ClickAt(400, 379).ClickAt(358, 348).Wait(90).ClickAt(400, 490).Wait(20);
    }

    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
    int m_X, m_Y;
    int m_Settle;
};
