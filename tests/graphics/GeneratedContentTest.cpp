// The committed fonts, default texture, cursor, button, splash and wait
// pictures and the window layouts are what our tools write today.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(GeneratedContent, CommittedFilesEqualWhatTheToolsWrite) {
    TempDir dir;
    const std::string bin = GAME_BINARY_DIR;
    ASSERT_EQ(std::system((bin + "/tools/fontmaker/fontmaker '" + dir.Path() + "'").c_str()), 0);
    ASSERT_EQ(std::system((bin + "/tools/texturemaker/texturemaker '" + dir.Path() + "'").c_str()), 0);
    ASSERT_EQ(std::system((bin + "/tools/uilayouts/uilayouts '" + dir.Path() + "'").c_str()), 0);
    // Every file the tools write, so a new picture is covered once committed.
    const int compared = ExpectFilesEqualContent(dir.Path(), dir.Path(), GAME_CONTENT_DIR);
    EXPECT_GE(compared, 39);
}

}  // namespace
