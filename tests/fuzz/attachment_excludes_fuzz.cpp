// Reads one arbitrary exclusion file as the game reads
// "data/attachmentexcludes.xml", and asks it what the HUD asks.
#include "FuzzSupport.h"

#include "vehicles/AttachmentStatManager.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/attachmentexcludes.xml";
    fuzz::WriteBytes(path, data, size);
    ExcludeManager excludes{ExcludeManager::Empty{}};
    excludes.LoadFile(path);
    // The first record of an attachment is the one asked; later ones of the
    // same attachment are never read.
    std::set<std::string> seen;
    for (const AttachmentExclude* record : excludes.GetRecords()) {
        if (!seen.insert(record->attachmentName).second) continue;
        for (const std::string& vehicle : record->vehicleNames)
            if (!vehicle.empty() && !excludes.IsExcluded(record->attachmentName, vehicle)) __builtin_trap();
    }
    excludes.IsExcluded("Bucket", "Excavator");
    return 0;
}
