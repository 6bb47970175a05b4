// Reads one arbitrary name list (".nm") as the name registry reads the
// folder "data/names", and draws names from it.
#include "FuzzSupport.h"

#include "framework/Random.h"
#include "people/NameGenerator.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    static const std::string folder = fuzz::ScratchFolder() + "/names";
    fuzz::WriteBytes(folder + "/list.nm", data, size);
    zuNameGenerator names;
    if (names.Initialize(folder) != 1) return 0;
    DynamicName* generator = names.GetGenerator("list");
    if (!generator || !generator->IsValid()) __builtin_trap();
    SeedRandom(7);
    for (int sex : {0, 1, 2}) {
        // A first name, a blank and a last name, each a short line of the file.
        const std::string name = generator->GenerateName(sex);
        if (name.size() < 3 || name.size() > 129 || name.find(' ') == std::string::npos) __builtin_trap();
    }
    return 0;
}
