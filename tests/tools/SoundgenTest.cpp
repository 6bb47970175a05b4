// The committed sounds and music are exactly what soundgen writes today.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(Soundgen, CommittedFilesMatchTheToolsOutput) {
    const std::string tool = GAME_BINARY_DIR "/tools/soundgen/soundgen";
    ASSERT_TRUE(fs::exists(tool)) << "build the soundgen tool first";
    TempDir dir;
    const std::string command = tool + " " + dir.Path() + " " + dir.File("tone.mp3");
    ASSERT_EQ(std::system(command.c_str()), 0);

    const int compared = ExpectFilesEqualContent(dir.Path() + "/resources", dir.Path(), GAME_CONTENT_DIR);
    EXPECT_GT(compared, 0);
    EXPECT_EQ(ReadFileText(dir.File("tone.mp3")), ReadFileText(GAME_SOURCE_DIR "/tests/data/media/tone.mp3"));
}
