// Reads one arbitrary container template file as a structure reads
// "data/resources.xml" when its construction starts, and writes each
// template kept back out.
#include "FuzzSupport.h"

#include "entities/ResourceContainer.h"
#include "framework/FileIO.h"
#include "models/ModelManager.h"

#include <tinyxml.h>

#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static const bool prepared = [] {
        if (chdir(fuzz::ScratchFolder().c_str()) != 0) std::abort();
        zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR);
        return true;
    }();
    (void)prepared;
    fuzz::WriteBytes("data/resources.xml", data, size);
    for (ResourceContainer* container : ResourceContainer::ReadTemplates(nullptr, "data/resources.xml")) {
        if (!(container->GetAmount() >= 0.0f)) __builtin_trap();
        TiXmlElement saved("ResourceContainer");
        container->Save(&saved);
        delete container;
    }
    zuModelManager::GetInstance()->ReleaseAll();
    return 0;
}
