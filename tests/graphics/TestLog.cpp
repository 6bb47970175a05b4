/*
 * Opens g_Log once per process on a temp file named by the process ID, calls Update(0) before each
 * read of the file's text, and unlinks the file at exit.
 */
#include "tests/graphics/TestLog.h"

#include "framework/Log.h"
#include "tests/common/TestSupport.h"

#include <unistd.h>

namespace {

const std::string& LogPath() {
    static const std::string path = "/tmp/graphics_test_log_" + std::to_string(getpid()) + ".html";
    return path;
}

struct LogOpener {
    LogOpener() {
        if (!g_Log.IsOpen()) g_Log.Open(LogPath().c_str());
    }
    ~LogOpener() { unlink(LogPath().c_str()); }
};

}  // namespace

std::string GraphicsLogText() {
    static LogOpener opener;
    g_Log.Update(0.0f);
    return ReadFileText(LogPath());
}
