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
    ASSERT_EQ(std::system((tool + " " + dir.Path()).c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), dir.Path()).string();
        SCOPED_TRACE(relative);
        EXPECT_EQ(ReadFileText(entry.path().string()), ReadFileText(GAME_CONTENT_DIR "/" + relative));
        ++compared;
    }
    EXPECT_EQ(compared, 18);
}
