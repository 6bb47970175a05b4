// The sample site's ground: the committed images are what terraingen writes
// today, and the site's world files build a terrain from them.
#include "framework/FileIO.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The tool writes its images into a temporary directory, and each one is compared with the file of
// the same name under the content directory. Nine files must be compared.
TEST(SampleSite, CommittedImagesMatchTheToolsOutput) {
    const std::string tool = GAME_BINARY_DIR "/terraingen";
    ASSERT_TRUE(fs::exists(tool)) << "build the terraingen tool first";
    TempDir dir;
    // std::system returns 0 here only if the tool ran and succeeded.
    ASSERT_EQ(std::system((tool + " " + dir.Path()).c_str()), 0);
    const int compared = ExpectFilesEqualContent(dir.Path(), dir.Path(), GAME_CONTENT_DIR);
    EXPECT_EQ(compared, 9);
}

TEST(SampleSite, WorldFilesBuildTheTerrain) {
    // Working from the content directory lets the relative world paths and the added search path
    // resolve.
    ScopedWorkingDir cwd(GAME_CONTENT_DIR);
    zuFileIO* files = zuFileIO::GetInstance();
    ASSERT_NE(files, nullptr);
    files->AddSearchPath("resources");
    for (const char* world : {"resources/worlds/samplesite.xml", "resources/worlds/samplesite_single.xml"}) {
        SCOPED_TRACE(world);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(world));
        TiXmlElement* element = document.RootElement()->FirstChildElement("Terrain");
        ASSERT_NE(element, nullptr);
        zuTerrain terrain;
        terrain.Load(element);
        // 257 vertices a side means 256 cells; split into 8 patches, that is 32 cells per patch,
        // and with 2-unit cells the ground is 512 wide.
        EXPECT_EQ(terrain.GetVertexCount(), 257 * 257);
        EXPECT_EQ(terrain.GetPatchesX(), 8);
        EXPECT_FLOAT_EQ(terrain.GetCellSize(), 2.0f);
        // The terrain reports itself as layered exactly when it has three layers.
        EXPECT_EQ(terrain.IsLayered(), terrain.GetLayerCount() == 3);
        // The building area is level.
        const float pad = terrain.GetHeight(270, 240);
        EXPECT_NEAR(terrain.GetHeight(250, 220), pad, 0.01f);
        EXPECT_NEAR(terrain.GetHeight(300, 260), pad, 0.01f);
        EXPECT_GT(terrain.GetMaxY() - terrain.GetMinY(), 10.0f);
    }
    files->RemoveSearchPath("resources");
}

}  // namespace
