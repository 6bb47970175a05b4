// Loads one arbitrary saved game as the game loads "Data/Players/<player>/
// <save>.xml" into its world: besides the terrain and the entities, the
// game's own part (camera, finances, waste meters, the played scenario,
// hints, the HUD's selection). The world then runs a moment and is saved.
#include "FuzzSupport.h"

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "models/ModelManager.h"
#include "screens/GameWindows.h"

#include <tinyxml.h>

#include <string>
#include <unistd.h>

namespace {

uint8_t Hills(int c, int r) { return uint8_t((c * 7 + r * 5 + (c * r) % 13) % 256); }

void PrepareFolder() {
    if (chdir(fuzz::ScratchFolder().c_str()) != 0) std::abort();
    fuzz::WriteTga("worlds/heightmap/fuzz33.tga", 33, 33, 1, Hills);
    zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR);
    zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR "/resources");
    zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static GameHudWindow* hud = [] {
        PrepareFolder();
        auto* made = new GameHudWindow("");
        made->AddRef();
        return made;
    }();
    fuzz::WriteBytes("save.xml", data, size);
    {
        // The HUD is the game's while a world is loaded, as in the game: an
        // entity that goes tells it.
        Game::GetInstance()->SetHudWindow(hud);
        AppWorld world;
        if (world.LoadFile("save.xml", true)) {
            // The HUD reads its part of the entity states, and finds the
            // entities it names once the world is whole.
            TiXmlDocument document;
            FILE* file = zuFileIO::Open("save.xml", "rb");
            if (file && zuFileIO::LoadXmlDocument(file, "save.xml", document))
                hud->LoadSelection(zuFileIO::FindChildElement(document.RootElement(), "GameWindow"));
            if (file) std::fclose(file);
            hud->SetWorld(&world);
            hud->ResolveSelection();
            world.Update(0.1f);
            TiXmlDocument saved;
            TiXmlElement* root = new TiXmlElement("World");
            saved.LinkEndChild(root);
            world.Save(root, true);
            hud->SaveSelection(zuFileIO::AddElement(root, "GameWindow"));
            hud->SelectEntity(nullptr, false);
            // Left as the game leaves a world: nothing of it stays on the HUD.
            hud->ForgetWorldStructures();
            hud->SetWorld(nullptr);
        }
    }
    zuModelManager::GetInstance()->ReleaseAll();
    return 0;
}
