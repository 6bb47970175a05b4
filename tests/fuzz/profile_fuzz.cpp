// Reads one arbitrary player profile as the player's status window reads
// "Data/Players/<player>.xml" (its levels into the levels grid, the totals),
// records a won level in it as the end of a level does, and reads it again.
#include "FuzzSupport.h"

#include "framework/FileIO.h"
#include "game/Game.h"
#include "screens/PlayerWindows.h"

#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static PlayerStatusWindow* window = [] {
        if (chdir(fuzz::ScratchFolder().c_str()) != 0) std::abort();
        zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR);
        auto* made = new PlayerStatusWindow("UI/qor_player_status.zub");
        made->AddRef();
        made->SetPlayer("Fuzz");
        return made;
    }();
    fuzz::WriteBytes(window->GetProfilePath(), data, size);
    window->Activate();
    RecordLevelResult(window->GetProfilePath(), "Hollin Ridge 1", true, 1250.5f);
    window->Activate();
    return 0;
}
