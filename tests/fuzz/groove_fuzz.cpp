// Reads one arbitrary music sequence as the music reads a groove sequence
// (the game's theme names its pieces under the content folder), plays it a
// little, changes the groove range, and stops it.
#include "FuzzSupport.h"

#include "framework/sound/GrooveSequence.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"

#include <climits>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static SoundWizard* wizard = [] {
        if (chdir(GAME_CONTENT_DIR) != 0) std::abort();
        zuSoundManager* manager = zuSoundManager::GetInstance();
        if (!manager || !manager->Initialize(nullptr)) std::abort();
        SoundWizard* made = SoundWizard::GetInstance();
        if (!made) std::abort();
        made->SetSoundManager(manager, true);
        made->SetSoundMuted(false);
        made->SetMusicMuted(false);
        return made;
    }();
    static const std::string path = fuzz::ScratchFolder() + "/song.xml";
    fuzz::WriteBytes(path, data, size);
    const D3DVECTOR origin{0, 0, 0};
    wizard->LoadGrooveSequence(path, 0, false, origin, 100, 4);
    if (GrooveSequence* sequence = wizard->GetGrooveSequence()) {
        wizard->StartMusic();
        for (int i = 0; i < 3; ++i) wizard->Update(0.05f);
        int low = 0, high = 0;
        sequence->GetGrooveRange(low, high);
        // Swapped, the new top one above the old bottom: a file may bring
        // the largest int itself, which has nothing above it.
        sequence->SetGrooveRange(high, low < INT_MAX ? low + 1 : low);
        wizard->Update(0.05f);
    }
    wizard->StopMusic(true);
    wizard->ReleaseAll();
    return 0;
}
