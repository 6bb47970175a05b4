// Reads one arbitrary structure preview file as the HUD reads
// "data/structures.xml": every record it keeps holds values in their ranges.
#include "FuzzSupport.h"

#include "screens/GameWindows.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string path = fuzz::ScratchFolder() + "/structures.xml";
    fuzz::WriteBytes(path, data, size);
    // The HUD is created once, and each run loads the file just written into it.
    static GameHudWindow* hud = new GameHudWindow("");
    hud->LoadStructurePreviews(path);
    for (const StructureInfo& info : hud->GetStructurePreviews()) {
        // Every record kept must have a non-negative cost, maintenance cost and capacity, or the
        // run traps.
        if (info.cost < 0 || info.maintenanceCost < 0 || info.capacity < 0) __builtin_trap();
        // NaN and either infinity in any of these eight floats trap.
        for (float value : {info.constructionTime, info.repairTime, info.minRepairTime, info.cleanTime,
                            info.cleanTimeTractor, info.decalScaleX, info.decalScaleZ, info.bonus})
            if (!std::isfinite(value)) __builtin_trap();
        // Of the finite times, only construction and clean time must also be non-negative. Repair
        // times and scales may be negative here.
        if (info.constructionTime < 0 || info.cleanTime < 0) __builtin_trap();
        // Record lists are capped at 64 phase models, 64 attachables and 64 targets per
        // attachable. A larger count traps.
        if (info.phaseModelFiles.size() > 64 || info.attachables.size() > 64) __builtin_trap();
        for (const auto& joint : info.attachables)
            if (joint.attachTo.size() > 64) __builtin_trap();
    }
    return 0;
}
