// Reads one arbitrary terrain-type list ("InitData/TerrainTypes.xml") and looks
// up every name it gives.
#include "FuzzSupport.h"

#include "terrain/TerrainMarker.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/TerrainTypes.xml";
    fuzz::WriteBytes(path, data, size);
    if (!TerrainMarker::LoadTerrainTypes(path)) return 0;
    for (const char* name : {"Rough", "dump", "", "no such type"}) TerrainMarker::LookUpTerrainType(name);
    return 0;
}
