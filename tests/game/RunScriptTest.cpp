// scripts/run builds the game alone before starting it: the tests and
// benchmarks take minutes on a fresh machine and the player needs none of them.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void WriteScript(const fs::path& path, const std::string& body) {
    WriteFileText(path.string(), "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

TEST(RunScript, BuildsOnlyTheGameThenStartsItInContent) {
    TempDir dir;
    const fs::path root = dir.Path();
    // The real scripts in a copy of the repo's shape, with cmake, the set-up
    // and the game replaced by recorders.
    fs::create_directories(root / "scripts");
    fs::create_directories(root / "content");
    fs::create_directories(root / "build");
    fs::create_directories(root / "stubs");
    for (const char* script : {"run", "build"})
        fs::copy_file(fs::path(GAME_SOURCE_DIR) / "scripts" / script, root / "scripts" / script);
    const std::string calls = (root / "calls").string();
    WriteScript(root / "scripts" / "setup", "exit 0\n");
    WriteScript(root / "stubs" / "cmake", "echo \"cmake $*\" >> \"" + calls + "\"\n");
    WriteScript(root / "build" / "game", "echo \"game $* in $(basename \"$PWD\")\" >> \"" + calls + "\"\n");

    const std::string command = "env PATH=\"" + (root / "stubs").string() + ":$PATH\" SDL_VIDEODRIVER=offscreen \"" +
                                (root / "scripts" / "run").string() + "\" --windowed >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(calls);

    std::istringstream lines(ReadFileText(calls));
    std::string line;
    int builds = 0;
    std::string last;
    while (std::getline(lines, line)) {
        if (line.rfind("cmake --build", 0) == 0) {
            ++builds;
            EXPECT_NE(line.find(" --target game"), std::string::npos) << line;
        }
        last = line;
    }
    EXPECT_EQ(builds, 1) << ReadFileText(calls);
    EXPECT_EQ(last, "game --windowed in content");
}

}  // namespace
