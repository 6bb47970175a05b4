// The committed environment pictures are exactly what envgen writes today.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Envgen, CommittedPicturesMatchTheToolsOutput) {
    const std::string tool = GAME_BINARY_DIR "/envgen";
    ASSERT_TRUE(fs::exists(tool)) << "build the envgen tool first";
    TempDir dir;
    // The tool writes its pictures into the temporary folder and must exit with 0.
    ASSERT_EQ(std::system((tool + " " + dir.Path()).c_str()), 0);
    const int compared = ExpectFilesEqualContent(dir.Path(), dir.Path(), GAME_CONTENT_DIR);
    // The helper returns how many files it compared, and exactly 18 must have been checked.
    EXPECT_EQ(compared, 18);
}
