// Runs the automatic task manager's tuning reader on one arbitrary
// "data/tasks.xml", then scores a repair job without a structure with it.
#include "FuzzSupport.h"

#include "entities/AutoTaskManager.h"

#include <cmath>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const bool inside = [] {
        std::filesystem::current_path(fuzz::ScratchFolder());
        return true;
    }();
    (void)inside;
    fuzz::WriteBytes("data/tasks.xml", data, size);
    AutoTaskManager manager;
    const float score = manager.ScoreCandidate({AutoTaskCandidate::KIND_REPAIR, nullptr});
    if (score < 0.0f) __builtin_trap();
    return 0;
}
