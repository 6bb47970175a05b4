// Runs the bindings reader on one arbitrary "data/controls.xml" the way the
// game loads it (newest binding per action), on the platform's own keyboard
// and mouse; then reads every action, names every binding and checks that
// writing the bindings and reading them back gives the same bindings.
#include "FuzzSupport.h"

#include "framework/FileIO.h"
#include "framework/input/InputMgrDI.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace {

const int kActions = 64;
const int kPlayersWalked = zuInputMgr::kMaxPlayers;

// Loads the "controls" element of the file, as the game does at start-up.
void LoadBindings(zuInputMgr& input, const std::string& path) {
    input.ClearBindings();
    input.SetMaxBindingsPerAction(1);
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    if (!file) return;
    TiXmlDocument document;
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    std::fclose(file);
    if (loaded) input.ReadBindings(document.FirstChildElement("controls"));
}

bool SameBindings(zuInputMgr& a, zuInputMgr& b, int players) {
    for (int player = 0; player < players; ++player)
        for (int action = 0; action < kActions; ++action) {
            if (a.GetBindingCount(action, player) != b.GetBindingCount(action, player)) return false;
            for (int i = 0; i < a.GetBindingCount(action, player); ++i)
                if (a.GetBindingName(action, i, player) != b.GetBindingName(action, i, player)) return false;
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static zuInputMgrDI* input = [] {
        auto* manager = new zuInputMgrDI();
        if (!manager->Initialize()) std::abort();
        manager->SetWindow(nullptr);
        return manager;
    }();
    static const std::string path = fuzz::ScratchFolder() + "/controls.xml";
    static const std::string again = fuzz::ScratchFolder() + "/controls_again.xml";
    fuzz::WriteBytes(path, data, size);
    LoadBindings(*input, path);

    for (int player = 0; player < kPlayersWalked; ++player)
        for (int action = 0; action < kActions; ++action) {
            int kind = 0;
            input->GetActionValue(action, &kind, player);
            for (int i = 0; i < input->GetBindingCount(action, player); ++i) input->GetBindingName(action, i, player);
        }

    TiXmlDocument written;
    TiXmlElement* controls = new TiXmlElement("controls");
    written.LinkEndChild(controls);
    input->WriteBindings(controls);
    if (!written.SaveFile(again.c_str())) std::abort();
    zuInputMgrDI reread;
    reread.Initialize();
    reread.SetWindow(nullptr);
    LoadBindings(reread, again);
    if (!SameBindings(*input, reread, kPlayersWalked)) __builtin_trap();
    return 0;
}
