#include "platform/win32/InputScript.h"

#include "platform/win32/Win32Internal.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// The rest of the line after the verb, without surrounding blanks.
std::string Rest(std::istringstream& in) {
    std::string text;
    std::getline(in >> std::ws, text);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// One line to a step (a "key" line to three); false when not understood.
bool ParseLine(const std::string& line, int number, std::vector<InputScriptStep>& steps) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "wait-log" || verb == "wait-until" || verb == "until") {
        const std::string text = Rest(in);
        if (text.empty()) return false;
        const InputScriptStep::Kind kind = verb == "wait-log"     ? InputScriptStep::WAIT_LOG
                                           : verb == "wait-until" ? InputScriptStep::WAIT_SIGN
                                                                  : InputScriptStep::UNTIL;
        steps.push_back({kind, 0, number, text});
        return true;
    }
    if (verb == "wait-limit") {
        int seconds = 0;
        if (!ReadInt(in, seconds) || seconds <= 0 || !AtEnd(in)) return false;
        steps.push_back({InputScriptStep::WAIT_LIMIT, seconds, 0});
        return true;
    }
    if (verb == "repeat") {
        InputScriptStep step{InputScriptStep::REPEAT, 0, number};
        if (!AtEnd(in)) {
            std::istringstream again(line);
            again >> verb;
            if (!ReadInt(again, step.plays) || step.plays <= 0 || !AtEnd(again)) return false;
        }
        steps.push_back(step);
        return true;
    }
    if (verb == "when") {
        const std::string text = Rest(in);
        if (text.empty()) return false;
        steps.push_back({InputScriptStep::WHEN, 0, number, text});
        return true;
    }
    if (verb == "end") {
        if (!AtEnd(in)) return false;
        steps.push_back({InputScriptStep::END, 0, number});
        return true;
    }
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
        const std::string text = Rest(in);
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

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The exit code of a game whose script could not go on.
constexpr int kScriptFailedExitCode = 3;

// The game's answer to signs; never destroyed, as the game clears it from
// its own destructor.
SignCheck& SignCheckSlot() {
    static SignCheck* check = new SignCheck;
    return *check;
}

// The process's script, read on first use; null without one. Never
// destroyed: the log's last lines come while the globals go.
InputScriptPlayer* Player() {
    static InputScriptPlayer* player = []() -> InputScriptPlayer* {
        const char* file = std::getenv("GAME_INPUT_SCRIPT");
        if (!file || !*file) return nullptr;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "input script '%s' cannot be read: no scripted input\n", file);
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        return new InputScriptPlayer(
            ParseInputScript(text.str(),
                             [file](int line, const std::string& content) {
                                 std::fprintf(stderr, "input script '%s' line %d skipped: '%s'\n", file, line,
                                              content.c_str());
                             }),
            [](const std::string& sign) { return SignCheckSlot() ? SignCheckSlot()(sign) : SignState::UNKNOWN; });
    }();
    return player;
}

}  // namespace

std::vector<InputScriptStep> ParseInputScript(const std::string& text,
                                              const std::function<void(int, const std::string&)>& unknown) {
    std::vector<InputScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    // The repeat whose until has not come yet, and its line; the same for a
    // when and its end.
    int open = -1, openWhen = -1;
    std::string openLine, openWhenLine;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const size_t before = steps.size();
        bool understood = ParseLine(line, number, steps);
        const bool one = understood && steps.size() == before + 1;
        const InputScriptStep::Kind kind = one ? steps.back().kind : InputScriptStep::WAIT_FRAMES;
        if (one && openWhen >= 0 &&
            (kind == InputScriptStep::WHEN || kind == InputScriptStep::REPEAT || kind == InputScriptStep::UNTIL)) {
            steps.pop_back();
            understood = false;
        } else if (one && kind == InputScriptStep::WHEN) {
            openWhen = int(before);
            openWhenLine = line;
        } else if (one && kind == InputScriptStep::END) {
            if (openWhen < 0) {
                steps.pop_back();
                understood = false;
            } else {
                steps[size_t(openWhen)].a = int(before);
                openWhen = -1;
            }
        } else if (understood && steps.size() == before + 1 && steps.back().kind == InputScriptStep::REPEAT) {
            if (open >= 0) {
                steps.pop_back();
                understood = false;
            } else {
                open = int(before);
                openLine = line;
            }
        } else if (understood && steps.size() == before + 1 && steps.back().kind == InputScriptStep::UNTIL) {
            if (open < 0) {
                steps.pop_back();
                understood = false;
            } else {
                steps[size_t(open)].a = int(before);
                steps.back().a = open;
                open = -1;
            }
        }
        if (!understood && unknown) unknown(number, line);
    }
    // A when left without its end goes first: it lies after any repeat
    // still open, whose index stays good.
    if (openWhen >= 0) {
        if (unknown) unknown(steps[size_t(openWhen)].b, openWhenLine);
        steps.erase(steps.begin() + openWhen);
        for (InputScriptStep& step : steps)
            if (step.kind == InputScriptStep::WHEN && step.a > openWhen) --step.a;
    }
    if (open >= 0) {
        // Left without its until: the lines after it are played once.
        if (unknown) unknown(steps[size_t(open)].b, openLine);
        steps.erase(steps.begin() + open);
        // The steps after it moved up by one: the ends the whens name too.
        for (InputScriptStep& step : steps)
            if (step.kind == InputScriptStep::WHEN && step.a > open) --step.a;
    }
    return steps;
}

InputScriptPlayer::InputScriptPlayer(std::vector<InputScriptStep> steps, SignCheck signs, std::function<double()> now)
    : m_Steps(std::move(steps)), m_Signs(std::move(signs)), m_Now(std::move(now)) {}

double InputScriptPlayer::Now() const { return m_Now ? m_Now() : SteadySeconds(); }

void InputScriptPlayer::LogLine(const std::string& line) {
    // Only the lines since the last input can meet a wait; a script that
    // waits on none must not keep the whole log.
    if (m_Lines.size() >= 4096) m_Lines.erase(m_Lines.begin(), m_Lines.begin() + 2048);
    m_Lines.push_back(line);
}

void InputScriptPlayer::Fail(const InputScriptStep& step, const std::string& why) {
    m_Failure = "line " + std::to_string(step.b) + ": " + why;
    m_Next = m_Steps.size();
}

bool InputScriptPlayer::Met(const InputScriptStep& step) {
    if (step.kind == InputScriptStep::WAIT_LOG) {
        for (size_t i = 0; i < m_Lines.size(); ++i) {
            if (m_Lines[i].find(step.text) == std::string::npos) continue;
            m_Lines.erase(m_Lines.begin(), m_Lines.begin() + long(i) + 1);
            return true;
        }
        return false;
    }
    const SignState state = m_Signs ? m_Signs(step.text) : SignState::UNKNOWN;
    if (state == SignState::UNKNOWN) Fail(step, "the game knows no sign '" + step.text + "'");
    return state == SignState::HOLDS;
}

void InputScriptPlayer::Feed(const std::function<void(const InputScriptStep&)>& send) {
    // A sign of a slide or a fade holds once it has ended: half a second on
    // a quiet machine, fewer frames on a loaded one.
    constexpr int kUntilFrames = 60;
    while (m_Next < m_Steps.size()) {
        const InputScriptStep& step = m_Steps[m_Next];
        const bool unpolled = m_Polled && !m_PolledSinceFeed;
        switch (step.kind) {
        case InputScriptStep::WAIT_FRAMES:
            if (m_WaitUntil < 0) m_WaitUntil = m_Frames + step.a;
            if (m_Frames < m_WaitUntil || unpolled) return;
            m_WaitUntil = -1;
            break;
        case InputScriptStep::WAIT_LOG:
        case InputScriptStep::WAIT_SIGN: {
            if (m_WaitStarted < 0) m_WaitStarted = Now();
            if (!unpolled && Met(step)) {
                m_WaitStarted = -1;
                break;
            }
            if (!m_Failure.empty()) return;
            if (Now() - m_WaitStarted > m_Limit) {
                const std::string limit = std::to_string(int(m_Limit)) + " s";
                m_WaitStarted = -1;
                Fail(step, step.kind == InputScriptStep::WAIT_LOG
                               ? "no log line holding '" + step.text + "' within " + limit
                               : "the sign '" + step.text + "' did not come within " + limit);
            }
            return;
        }
        case InputScriptStep::WAIT_LIMIT:
            m_Limit = step.a;
            break;
        case InputScriptStep::REPEAT:
        case InputScriptStep::END:
            break;
        case InputScriptStep::WHEN:
            // Asked once the events before it were polled, so that a
            // window they opened has had its frame.
            if (unpolled) return;
            if (!Met(step)) {
                if (!m_Failure.empty()) return;
                m_Next = size_t(step.a);  // the end; the lines after it
            }
            break;
        case InputScriptStep::UNTIL:
            if (m_WaitUntil < 0) m_WaitUntil = m_Frames + kUntilFrames;
            if (unpolled) return;
            if (Met(step)) {
                m_WaitUntil = -1;
                m_Attempts = 0;
                break;
            }
            if (!m_Failure.empty() || m_Frames < m_WaitUntil) return;
            m_WaitUntil = -1;
            if (++m_Attempts >= m_Steps[size_t(step.a)].plays) {
                const int plays = m_Attempts;
                m_Attempts = 0;
                Fail(step, "the sign '" + step.text + "' did not come after " + std::to_string(plays) +
                               " plays of its repeat");
                return;
            }
            m_Next = size_t(step.a);  // the repeat; the lines after it again
            break;
        default:
            send(step);
            m_PolledSinceFeed = false;
            m_Lines.clear();
            break;
        }
        ++m_Next;
    }
}

void SetScriptSignCheck(SignCheck check) { SignCheckSlot() = std::move(check); }

void FeedScriptedInput() {
    if (!HasVideo()) return;
    InputScriptPlayer* player = Player();
    if (!player) return;
    static double failedAt = -1;
    if (!player->Finished()) {
        player->Feed(Send);
        if (player->Failure().empty()) return;
        // The test that runs the game fails on the exit code and this
        // message; the game closes as on a termination signal, so its log
        // is written out whole.
        std::fprintf(stderr, "input script '%s' %s: the script and the game end here\n",
                     std::getenv("GAME_INPUT_SCRIPT"), player->Failure().c_str());
        std::fflush(stderr);
        failedAt = SteadySeconds();
        RequestClose(kScriptFailedExitCode);
    } else if (failedAt >= 0 && SteadySeconds() - failedAt > 30) {
        std::fprintf(stderr, "input script: the game did not close within 30 s; it is ended\n");
        std::_Exit(kScriptFailedExitCode);
    }
}

void NoteLogLine(const char* line) {
    if (InputScriptPlayer* player = Player()) player->LogLine(line ? line : "");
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
