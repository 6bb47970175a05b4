// The real game executable run headless in a working folder of its own, for
// the whole-game tests and the start-up benchmark. Header only: the
// benchmarks do not link the test helpers.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Input script lines that end the splash, put the pointer in the top left
// corner (the GUI keeps it on the screen), then press the main menu's
// free-play button at (400, 340), pick the tool shed (the first level, at
// (200, 139) of the level list), press "next" at (610, 484) and then the
// briefing's "begin" there, and once the site is up and the HUD at rest,
// leave the pointer at (400, 340) over the site (straight there: a screen
// edge would scroll the camera).
inline const char* const kScriptToFreePlay =
    "wait-frames 2\nkey Escape\nwait-until shown main menu\nwait-until gui-still\n"
    "mouse-move -2000 -2000\nwait-frames 1\nmouse-move 400 340\nwait-frames 2\n"
    "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-until shown ScenarioSelect window\nwait-until gui-still\n"
    "mouse-move -2000 -2000\nwait-frames 1\nmouse-move 200 139\nwait-frames 2\n"
    "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\n"
    "mouse-move 410 345\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\n"
    "wait-until shown project intro window\nwait-until gui-still\n"
    "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-log Activation complete.\nwait-until gui-still\n"
    "mouse-move -210 -144\nwait-frames 5\n";

// How long a test lets a scripted game run before it gives up on it: the
// script's own waits on the game end it sooner, naming what they waited
// for, so this only catches a game that hangs.
inline constexpr std::chrono::seconds kGameRunLimit{400};

// Copies the game's content into `folder` for a scripted run: without what
// an earlier run there wrote, and unless `keepEvents`, without random
// events, global or of a scenario, whose window would pause the game for an
// answer the script does not give (a script that keeps them answers them:
// ScreenScript::AnswerEvents).
inline void CopyContentForScript(const std::filesystem::path& content, const std::filesystem::path& folder,
                                 bool keepEvents = false) {
    namespace fs = std::filesystem;
    fs::copy(content, folder, fs::copy_options::recursive);
    for (const char* written : {"Game.cfg", "Game_log.html", "ScreenShots"}) fs::remove_all(folder / written);
    if (keepEvents) return;
    fs::remove(folder / "data" / "events.xml");
    const fs::path scenarios = folder / "data" / "scenarios";
    if (!fs::is_directory(scenarios)) return;
    const std::regex event("<Event>[\\s\\S]*?</Event>");
    for (const fs::directory_entry& entry : fs::directory_iterator(scenarios)) {
        if (entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << std::regex_replace(text.str(), event, "");
    }
}

// Settings for a scripted run that no hint window interrupts: a hint pauses
// the game until its "Ok" is pressed, and when one shows depends on timing.
inline void WriteSettingsWithoutHints(const std::filesystem::path& content) {
    std::ofstream(content / "Game.cfg", std::ios::binary | std::ios::trunc)
        << "[Begin Game Config]\nShowHints=0\n[End Game Config]\n";
}

// Puts `text` after the first `anchor` in the file; false when missing.
inline bool InsertAfter(const std::filesystem::path& file, const std::string& anchor, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    in.close();
    std::string all = content.str();
    const size_t at = all.find(anchor);
    if (at == std::string::npos) return false;
    all.insert(at + anchor.size(), text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << all;
    return true;
}

// How many times `part` occurs in `text` (log lines, saved elements).
inline size_t CountIn(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The games saved in the free-play company's folder of a content copy.
inline std::vector<std::filesystem::path> FreePlaySaves(const std::filesystem::path& content) {
    std::vector<std::filesystem::path> saves;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(content))
        if (entry.path().extension() == ".xml" &&
            entry.path().parent_path().filename() == "Free Play Construction Company")
            saves.push_back(entry.path());
    return saves;
}

class GameProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts `executable` in `folder` on SDL's offscreen video and OpenAL's
    // null device, with the extra environment given.
    GameProcess(const std::string& executable, const std::string& folder, const Environment& environment = {})
        : m_Folder(folder) {
        m_Pid = fork();
        if (m_Pid == 0) {
            if (chdir(folder.c_str()) != 0) _exit(100);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            execl(executable.c_str(), "game", static_cast<char*>(nullptr));
            _exit(101);
        }
    }

    // A game still running is killed.
    ~GameProcess() {
        if (m_Pid > 0 && !m_Exited) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return m_Pid; }
    std::string Log() const { return ReadText(m_Folder + "/Game_log.html"); }

    // Waits until the game's log holds the text; false when the game ended
    // first or the limit passed.
    bool WaitForLog(const std::string& text, std::chrono::milliseconds limit,
                    std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Log().find(text) != std::string::npos) return true;
            if (HasExited()) return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(step);
        }
        return false;
    }

    // True once the game has ended (its status is then kept).
    bool HasExited() {
        if (m_Exited) return true;
        int status = 0;
        if (m_Pid <= 0 || waitpid(m_Pid, &status, WNOHANG) != m_Pid) return m_Pid <= 0;
        m_Exited = true;
        m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        return true;
    }

    // The game's exit code once it ends by itself within the limit; -2 when a
    // signal ended it, -1 when it is still running.
    int WaitForExit(std::chrono::milliseconds limit, std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!HasExited() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(step);
        return HasExited() ? m_ExitCode : -1;
    }

    void Signal(int signal) {
        if (m_Pid > 0 && !m_Exited) kill(m_Pid, signal);
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_Folder;
    pid_t m_Pid = -1;
    bool m_Exited = false;
    int m_ExitCode = -1;
};
