// The committed fonts and default texture are what our tools write today.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GeneratedContent, CommittedFilesEqualWhatTheToolsWrite) {
    TempDir dir;
    const std::string bin = GAME_BINARY_DIR;
    ASSERT_EQ(std::system((bin + "/tools/fontmaker/fontmaker '" + dir.Path() + "'").c_str()), 0);
    ASSERT_EQ(std::system((bin + "/tools/texturemaker/texturemaker '" + dir.Path() + "'").c_str()), 0);
    for (const char* file : {"ui/fonts/sans12.zuff", "ui/fonts/sansbold16.zuff", "ui/fonts/bar16m.zuff",
                             "ui/fonts/fg_mcn12.zuff", "ui/fonts/fg_dcn14.zuff", "ui/fonts/fg_dcn16.zuff",
                             "DefaultTexture.bmp", "ui/common/Cursor.tga"}) {
        const auto written = Bytes(dir.File(file));
        ASSERT_FALSE(written.empty()) << file;
        EXPECT_TRUE(written == Bytes(std::string(GAME_CONTENT_DIR) + "/" + file)) << file;
    }
}

}  // namespace
