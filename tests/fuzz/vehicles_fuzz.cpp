// Reads one arbitrary vehicle description file as the game reads
// "data/vehicles.xml": every record it keeps holds usable numbers.
#include "FuzzSupport.h"

#include "vehicles/VehicleStatManager.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/vehicles.xml";
    fuzz::WriteBytes(path, data, size);
    VehicleStatManager vehicles{VehicleStatManager::Empty{}};
    vehicles.LoadFile(path);
    for (const VehicleInitData* record : vehicles.GetRecords()) {
        if (!std::isfinite(record->speed) || !std::isfinite(record->turnRate) || record->price < 0) __builtin_trap();
        for (const VehicleTreadInfo* tread : record->treads)
            if (!std::isfinite(tread->worldUnitsPerTextureUnit)) __builtin_trap();
        if (vehicles.FindByName(record->name) == nullptr) __builtin_trap();
    }
    return 0;
}
