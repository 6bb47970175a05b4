#include "platform/win32/InputScript.h"

#include "platform/win32/Win32Internal.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace win32 {

namespace {

bool ReadInt(std::istringstream& in, int& value) {
    in >> value;
    return !in.fail();
}

bool AtEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// One line to a step (a "key" line to three); false when not understood.
bool ParseLine(const std::string& line, std::vector<InputScriptStep>& steps) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "wait-frames") {
        int frames = 0;
        if (!ReadInt(in, frames) || frames < 0 || !AtEnd(in)) return false;
        steps.push_back({InputScriptStep::WAIT_FRAMES, frames, 0});
        return true;
    }
    if (verb == "key-down" || verb == "key-up" || verb == "key") {
        std::string name;
        std::getline(in >> std::ws, name);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
        if (name.empty() || code == SDL_SCANCODE_UNKNOWN) return false;
        if (verb != "key-up") steps.push_back({InputScriptStep::KEY_DOWN, code, 0});
        if (verb == "key") steps.push_back({InputScriptStep::WAIT_FRAMES, 1, 0});
        if (verb != "key-down") steps.push_back({InputScriptStep::KEY_UP, code, 0});
        return true;
    }
    if (verb == "type") {
        std::string text;
        std::getline(in >> std::ws, text);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
        if (text.empty()) return false;
        for (unsigned char c : text) {
            if (c < 32 || c > 126) return false;
        }
        for (unsigned char c : text) steps.push_back({InputScriptStep::TEXT, c, 0});
        return true;
    }
    if (verb == "mouse-move") {
        int dx = 0, dy = 0;
        if (!ReadInt(in, dx) || !ReadInt(in, dy) || !AtEnd(in)) return false;
        steps.push_back({InputScriptStep::MOUSE_MOVE, dx, dy});
        return true;
    }
    if (verb == "mouse-down" || verb == "mouse-up") {
        int button = 0;
        if (!ReadInt(in, button) || button < 0 || button > 2 || !AtEnd(in)) return false;
        steps.push_back({verb == "mouse-down" ? InputScriptStep::MOUSE_DOWN : InputScriptStep::MOUSE_UP, button, 0});
        return true;
    }
    return false;
}

void Send(const InputScriptStep& step) {
    SDL_Event e;
    SDL_zero(e);
    switch (step.kind) {
    case InputScriptStep::KEY_DOWN:
    case InputScriptStep::KEY_UP:
        // No window id: the pump hands keys to the first window.
        e.type = step.kind == InputScriptStep::KEY_DOWN ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = step.kind == InputScriptStep::KEY_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(step.a);
        e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
        break;
    case InputScriptStep::TEXT:
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = static_cast<char>(step.a);
        break;
    case InputScriptStep::MOUSE_MOVE:
        // Relative motion only: with no window id no absolute position is
        // reported to the window.
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = step.a;
        e.motion.yrel = step.b;
        break;
    case InputScriptStep::MOUSE_DOWN:
    case InputScriptStep::MOUSE_UP: {
        static const Uint8 buttons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
        e.type = step.kind == InputScriptStep::MOUSE_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = buttons[step.a];
        e.button.state = step.kind == InputScriptStep::MOUSE_DOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        break;
    }
    default:
        return;
    }
    SDL_PushEvent(&e);
}

// The process's script, read on first use; null without one.
InputScriptPlayer* Player() {
    static std::unique_ptr<InputScriptPlayer> player = [] {
        std::unique_ptr<InputScriptPlayer> made;
        const char* file = std::getenv("GAME_INPUT_SCRIPT");
        if (!file || !*file) return made;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "input script '%s' cannot be read: no scripted input\n", file);
            return made;
        }
        std::ostringstream text;
        text << in.rdbuf();
        made = std::make_unique<InputScriptPlayer>(
            ParseInputScript(text.str(), [file](int line, const std::string& content) {
                std::fprintf(stderr, "input script '%s' line %d skipped: '%s'\n", file, line, content.c_str());
            }));
        return made;
    }();
    return player.get();
}

}  // namespace

std::vector<InputScriptStep> ParseInputScript(const std::string& text,
                                              const std::function<void(int, const std::string&)>& unknown) {
    std::vector<InputScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!ParseLine(line, steps) && unknown) unknown(number, line);
    }
    return steps;
}

void InputScriptPlayer::Feed(const std::function<void(const InputScriptStep&)>& send) {
    while (m_Next < m_Steps.size()) {
        const InputScriptStep& step = m_Steps[m_Next];
        if (step.kind == InputScriptStep::WAIT_FRAMES) {
            if (m_WaitUntil < 0) m_WaitUntil = m_Frames + step.a;
            if (m_Frames < m_WaitUntil || (m_Polled && !m_PolledSinceFeed)) break;
            m_WaitUntil = -1;
        } else {
            send(step);
            m_PolledSinceFeed = false;
        }
        ++m_Next;
    }
}

void FeedScriptedInput() {
    if (!HasVideo()) return;
    if (InputScriptPlayer* player = Player()) player->Feed(Send);
}

void NoteFramePresented() {
    InputScriptPlayer* player = Player();
    if (!player) return;
    player->FramePresented();
    // A scripted run presents no faster than a 60 Hz display would show its
    // frames. Slides, deliveries and game days run on the clock while the
    // script counts frames: with the frame rate unbounded, a quiet machine
    // would pass a script's waits before those had moved at all.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last;
    const Clock::duration interval = std::chrono::microseconds(16667);
    const Clock::time_point now = Clock::now();
    if (last != Clock::time_point() && now - last < interval) std::this_thread::sleep_for(interval - (now - last));
    last = Clock::now();
}

void NoteInputPolled() {
    if (InputScriptPlayer* player = Player()) player->InputPolled();
}

}  // namespace win32
