// Runs the world file reader (terrain, environment, entities and their
// states) on one arbitrary file, then asks the built terrain what the game
// asks of it, updates the world once and writes it back.
//
// Worlds name their heightmaps, masks and textures: the content folder's
// resources are found as the game finds them, and beside the input lie small
// ones of our own ("worlds/heightmap/fuzz33.tga" and so on) that load fast.
#include "FuzzSupport.h"

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "models/ModelManager.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <tinyxml.h>

#include <string>
#include <unistd.h>

namespace {

uint8_t Hills(int c, int r) { return uint8_t((c * 7 + r * 5 + (c * r) % 13) % 256); }
uint8_t Half(int c, int) { return uint8_t(c < 16 ? 0 : 255); }

void PrepareFolder() {
    const std::string& folder = fuzz::ScratchFolder();
    if (chdir(folder.c_str()) != 0) std::abort();
    fuzz::WriteTga("worlds/heightmap/fuzz33.tga", 33, 33, 1, Hills);
    fuzz::WriteTga("worlds/heightmap/fuzz65x33.tga", 65, 33, 1, Hills);
    fuzz::WriteTga("worlds/groundmasks/fuzz33.tga", 33, 33, 1, Half);
    fuzz::WriteTga("worlds/groundtiles/fuzz8.tga", 8, 8, 3, Hills);
    fuzz::WriteTga("worlds/groundtiles/fuzz_base.tga", 32, 32, 3, Hills);
    zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR "/resources");
    zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData");
}

void AskTerrain(zuTerrain* terrain) {
    if (!terrain) return;
    const float w = terrain->GetWidth(), l = terrain->GetLength();
    D3DXVECTOR3 normal, hit;
    for (float f : {0.0f, 0.37f, 0.5f, 0.99f, 1.0f}) terrain->GetHeight(w * f, l * f, &normal);
    terrain->IntersectRay(D3DXVECTOR3(w * 0.3f, 1000.0f, l * 0.6f), D3DXVECTOR3(w * 0.3f, -1000.0f, l * 0.6f), &hit,
                          &normal);
    terrain->IntersectRay(D3DXVECTOR3(-10.0f, 50.0f, -10.0f), D3DXVECTOR3(w + 10.0f, 0.0f, l + 10.0f), &hit, &normal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static const bool prepared = (PrepareFolder(), true);
    (void)prepared;
    fuzz::WriteBytes("world.xml", data, size);
    {
        zuWorld world;
        world.LoadFile("world.xml", true);
        AskTerrain(world.GetTerrain());
        world.Update(0.1f);
        TiXmlDocument document;
        TiXmlElement* root = new TiXmlElement("World");
        document.LinkEndChild(root);
        world.Save(root, true);
    }
    zuModelManager::GetInstance()->ReleaseAll();
    return 0;
}
