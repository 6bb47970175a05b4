// What every benchmark here shares: the CPU time of the calling thread,
// measured beside the wall clock (the machine is shared, and the load of
// other work there swings the wall time but hardly the thread's own), and a
// private copy of the game's content to run on, so that nothing a benchmark
// writes (settings, logs, saves) lands in the source tree.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <time.h>
#include <unistd.h>

// Milliseconds of CPU time the calling thread has spent.
inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Wall and thread CPU time of one stretch of work, in milliseconds.
class SpanClock {
public:
    SpanClock() : m_Wall(std::chrono::steady_clock::now()), m_Cpu(ThreadCpuMs()) {}
    double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_Wall).count();
    }
    double CpuMs() const { return ThreadCpuMs() - m_Cpu; }

private:
    std::chrono::steady_clock::time_point m_Wall;
    double m_Cpu;
};

// The content folder copied once per process into a scratch folder, which
// goes again when the process ends; the copy's path.
inline const std::filesystem::path& BenchContentDir() {
    struct Copy {
        std::filesystem::path root, content;
        Copy() {
            char pattern[] = "/tmp/bench-content-XXXXXX";
            if (!mkdtemp(pattern)) std::abort();
            root = pattern;
            content = root / "content";
            std::filesystem::copy(GAME_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        }
        ~Copy() {
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    };
    static const Copy copy;
    return copy.content;
}
