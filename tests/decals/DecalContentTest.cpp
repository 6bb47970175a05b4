// The decal textures: the committed files are what decalgen writes today,
// and every texture the markers, roads and handles name is there and reads.
#include "graphics/DIB.h"
#include "graphics/Targa.h"
#include "platform/d3dx9/DDSFile.h"
#include "terrain/Road.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(DecalContent, CommittedTexturesMatchTheToolsOutput) {
    const std::string tool = GAME_BINARY_DIR "/decalgen";
    ASSERT_TRUE(fs::exists(tool)) << "build the decalgen tool first";
    TempDir dir;
    ASSERT_EQ(std::system((tool + " " + dir.Path()).c_str()), 0);
    const int compared = ExpectFilesEqualContent(dir.Path(), dir.Path(), GAME_CONTENT_DIR);
    // With the three dirt scrapes of the machines, their three dust puffs, the
    // dirt spray and the machine icon, the five trades' overalls, and the
    // dump's dirt, the paver's three smokes and its asphalt.
    EXPECT_EQ(compared, 45);
}

// The content path of a texture name ("worlds/..." names are found under resources/).
std::string ContentPath(const std::string& name) {
    return std::string(GAME_CONTENT_DIR "/") + (name.rfind("resources/", 0) == 0 ? "" : "resources/") + name;
}

bool Reads(const std::string& path) {
    const std::string ending = path.substr(path.size() - 4);
    if (ending == ".tga") return zuTarga().Load(path.c_str());
    if (ending == ".bmp") return zuDIB().Load(path.c_str());
    const std::string bytes = ReadFileText(path);
    DDSImage image;
    std::string error;
    return ReadDDS(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error) && image.width == 64;
}

TEST(DecalContent, EveryNamedTextureIsThereAndReads) {
    std::vector<std::string> names = {"resources/worlds/decals/TerrainMarker.tga",
                                      "resources/worlds/decals/handle_green.tga", "resources/worlds/decals/road.dds",
                                      "resources/worlds/decals/handle.bmp"};
    // Each terrain type's handle, and the marker texture a placement of that type asks for.
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes(GAME_CONTENT_DIR "/InitData/TerrainTypes.xml"));
    TiXmlDocument types;
    ASSERT_TRUE(types.LoadFile(GAME_CONTENT_DIR "/InitData/TerrainTypes.xml"));
    int count = 0;
    for (TiXmlElement* e = types.RootElement()->FirstChildElement("initData"); e; e = e->NextSiblingElement()) {
        const std::string name = e->FirstChildElement("data")->FirstChildElement("name")->GetText();
        names.push_back("resources/worlds/decals/terrainmarker" + name + ".tga");
        TerrainMarker marker;
        marker.SetTerrainType(name);
        names.push_back(marker.GetHandleTexture());
        ++count;
    }
    EXPECT_EQ(count, 14);
    for (const std::string& name : names) EXPECT_TRUE(Reads(ContentPath(name))) << name;
}

}  // namespace
