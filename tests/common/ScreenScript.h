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
    // A double click where the pointer is, played again until the game
    // shows the sign of what it does (see game/ScriptSigns.h): two slow
    // frames between its presses make two single presses of them. The sign
    // must come at once and hold, or a second play would do it twice.
    ScreenScript& DoubleClickUntil(const std::string& sign, int after = 6) {
        m_Text += "repeat\nmouse-down 0\nwait-frames 1\nmouse-up 0\nwait-frames 1\nmouse-down 0\nwait-frames 1\n"
                  "mouse-up 0\nuntil " + sign + "\n";
        return Wait(after);
    }
    ScreenScript& DoubleClickAtUntil(int x, int y, const std::string& sign, int after = 6) {
        return To(x, y).DoubleClickUntil(sign, after);
    }
    // The lines that follow, up to RepeatedUntil, played again while the
    // sign has not come within 60 frames after them, `plays` times at most.
    // The pointer's moves are relative: each play ends with the pointer
    // back where the repeat found it, so that the next starts from there.
    ScreenScript& Repeat(int plays) {
        m_RepeatX = m_X;
        m_RepeatY = m_Y;
        return Line("repeat " + std::to_string(plays));
    }
    ScreenScript& RepeatedUntil(const std::string& sign) {
        return To(m_RepeatX, m_RepeatY).Line("until " + sign);
    }
    // A random event's window, if one has come up, answered as a player
    // would: Return takes a lone "Ok"; a question, still shown, is answered
    // "Yes" at (358, 394) and the pointer goes back where it was. Put
    // before a click on the site that a window may have come to stand in
    // front of, in a repeat whose sign shows the click was taken.
    ScreenScript& AnswerEvents() {
        Line("when shown events window").Still().Line("key Return").Wait(3).Still().Line("end");
        const int x = m_X, y = m_Y;
        Line("when shown events window").ClickAt(358, 394, 3).To(x, y).Still();
        return Line("end");
    }
    // Until the sign comes, however long the game takes, answering any
    // event window meanwhile (which holds the game until it is answered).
    ScreenScript& AnsweringUntil(const std::string& sign) {
        return Repeat(1000000).AnswerEvents().Wait(30).RepeatedUntil(sign);
    }
    // Waits on the game: a sign it shows, or a line its log writes after the
    // script's last input (a move of the pointer too).
    ScreenScript& Until(const std::string& sign) { return Line("wait-until " + sign); }
    ScreenScript& Logged(const std::string& text) { return Line("wait-log " + text); }
    // Until no bar slides and no window fades.
    ScreenScript& Still() { return Until("gui-still"); }
    // Until the next game day begins: a minute of game time at the most
    // (divided by the speed), however many frames that takes.
    ScreenScript& NextDay() { return Logged(" begins with a balance of "); }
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

    // In play: the HUD's "Menu" at (30, 284), which opens the game menu.
    ScreenScript& OpenTheGameMenu() { return ClickAt(30, 284, 2).Until("shown game menu").Still(); }
    // In play: the game menu's "save" at (400, 277); in the save window a
    // click at the end of the name box (575, 380), the offered name cleared
    // and `name` typed, then "Save" at (340, 420), and the game back.
    ScreenScript& SaveFromTheMenu(const std::string& name) {
        OpenTheGameMenu().ClickAt(400, 277, 2).Until("shown Save Game Window").Still().ClickAt(575, 380);
        return Retype(name).ClickAt(340, 420, 2).Logged("Saving file.").Until("not shown game menu").Still();
    }
    // The menu's "exit game" at (400, 379), confirmed with "Yes" at
    // (358, 348), then, once the main menu has faded in, its "Quit" at
    // (400, 490).
    ScreenScript& QuitThroughTheMenus() {
        OpenTheGameMenu().ClickAt(400, 379, 2).Until("shown message box").Still().ClickAt(358, 348, 2);
        return Until("shown main menu").Still().ClickAt(400, 490).Wait(20);
    }

    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
    int m_X, m_Y;
    int m_Settle;
    int m_RepeatX = 0, m_RepeatY = 0;  // where the open repeat found the pointer
};
