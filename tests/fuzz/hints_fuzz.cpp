// Reads one arbitrary file as a hint file of the hints folder, and again as
// the "hints" of a saved game over the shipped folder; the catalogue then
// answers lookups and writes what it holds.
#include "FuzzSupport.h"

#include "framework/FileIO.h"
#include "game/HintManager.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string folder = fuzz::ScratchFolder() + "/hints";
    fuzz::WriteBytes(folder + "/tips.xml", data, size);
    {
        HintManager hints(folder);
        TiXmlElement world("World");
        hints.Save(&world);
    }

    // A saved game holds its counts under the world element.
    TiXmlDocument document;
    FILE* file = zuFileIO::Open((folder + "/tips.xml").c_str(), "rb");
    const bool loaded = file && zuFileIO::LoadXmlDocument(file, folder + "/tips.xml", document);
    if (file) std::fclose(file);
    if (!loaded || !document.RootElement()) return 0;
    HintManager hints(GAME_CONTENT_DIR "/data/hints");
    hints.LoadSaved(document.RootElement());
    for (const TiXmlElement* saved = document.RootElement()->FirstChildElement("hints")
                                         ? document.RootElement()->FirstChildElement("hints")->FirstChildElement("hint")
                                         : nullptr;
         saved; saved = saved->NextSiblingElement("hint")) {
        Hint read;
        read.Read(saved);
        if (read.GetCategory().empty()) continue;
        const Hint* found = hints.FindHint(read.GetCategory(), read.GetName());
        if (!found || found->GetDisplayCount() < 0) __builtin_trap();
    }
    TiXmlElement world("World");
    hints.Save(&world);
    return 0;
}
