// The game's data names ignore case, so no folder of the content may hold two
// entries whose names differ only by case: one of them could never be found.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

TEST(Content, NoTwoNamesInAFolderDifferOnlyByCase) {
    std::map<std::string, std::string> seen;  // lower-cased full path -> actual
    for (const auto& entry : fs::recursive_directory_iterator(GAME_CONTENT_DIR)) {
        std::string actual = entry.path().string();
        std::string lower = actual;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        auto [it, inserted] = seen.emplace(lower, actual);
        EXPECT_TRUE(inserted) << it->second << " and " << actual;
    }
}
