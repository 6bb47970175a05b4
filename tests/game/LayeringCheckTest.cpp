// scripts/check-layering lists the includes that run from a lower folder to a
// higher one and holds them to the committed allow-list, which may only
// shrink.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the check on a source tree; its exit status, and its report in *out.
int RunCheck(const fs::path& root, std::string* out) {
    TempDir dir;
    const fs::path report = fs::path(dir.Path()) / "report.txt";
    const std::string command = "\"" + (fs::path(GAME_SOURCE_DIR) / "scripts" / "check-layering").string() +
                                "\" \"" + root.string() + "\" >\"" + report.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    *out = ReadFileText(report.string());
    return status;
}

TEST(LayeringCheck, ANewUpwardIncludeFailsAndTheListOnlyShrinks) {
    TempDir dir;
    const fs::path root = dir.Path();
    for (const char* folder : {"scripts", "entities", "game", "screens"}) fs::create_directories(root / folder);
    WriteFileText((root / "scripts" / "layering-allowlist.txt").string(), "# allowed\n");
    // Downward and same-folder includes and outside headers are never listed.
    WriteFileText((root / "game" / "Rules.cpp").string(),
                  "#include \"game/Rules.h\"\n#include \"entities/Thing.h\"\n#include <tinyxml.h>\n");
    WriteFileText((root / "screens" / "Hud.cpp").string(), "#include \"game/Rules.h\"\n");
    std::string report;
    EXPECT_EQ(RunCheck(root, &report), 0) << report;

    // A planted upward include fails, naming the file and the include.
    WriteFileText((root / "entities" / "Thing.cpp").string(),
                  "#include \"entities/Thing.h\"\n#include \"screens/GameWindows.h\"\n");
    EXPECT_NE(RunCheck(root, &report), 0);
    EXPECT_NE(report.find("entities/Thing.cpp -> screens/GameWindows.h"), std::string::npos) << report;

    // Listed, it passes.
    WriteFileText((root / "scripts" / "layering-allowlist.txt").string(),
                  "# allowed\nentities/Thing.cpp -> screens/GameWindows.h\n");
    EXPECT_EQ(RunCheck(root, &report), 0) << report;

    // Gone from the code, its line must go from the list too.
    WriteFileText((root / "entities" / "Thing.cpp").string(), "#include \"entities/Thing.h\"\n");
    EXPECT_NE(RunCheck(root, &report), 0);
    EXPECT_NE(report.find("entities/Thing.cpp -> screens/GameWindows.h"), std::string::npos) << report;
}

TEST(LayeringCheck, TheRepositoryKeepsToItsList) {
    std::string report;
    EXPECT_EQ(RunCheck(GAME_SOURCE_DIR, &report), 0) << report;
}

}  // namespace
