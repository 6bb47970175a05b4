// Reads one arbitrary attachment description file as the game reads
// "data/attachments.xml": every record it keeps holds usable numbers.
#include "FuzzSupport.h"

#include "vehicles/AttachmentStatManager.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/attachments.xml";
    fuzz::WriteBytes(path, data, size);
    AttachmentStatManager attachments{AttachmentStatManager::Empty{}};
    attachments.LoadFile(path);
    for (const AttachmentInitData* record : attachments.GetRecords()) {
        if (!std::isfinite(record->doorAnimSpeed) || record->price < 0) __builtin_trap();
        if (attachments.FindByName(record->name) == nullptr) __builtin_trap();
    }
    return 0;
}
