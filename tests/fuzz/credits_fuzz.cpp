// Reads one arbitrary credits file into a grid as the credits window reads
// "data/credits/veldrin.xml" and "data/credits/publisher.xml".
#include "FuzzSupport.h"

#include "gui/layout/Grid.h"
#include "screens/FrontEndWindows.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietGame();
    fuzz::NullGraphics();
    static const std::string path = fuzz::ScratchFolder() + "/credits.xml";
    fuzz::WriteBytes(path, data, size);
    guiGrid* grid = new guiGrid();
    grid->AddRef();
    LoadCredits(path, grid);
    // Each person fills a title and a name cell of one row.
    for (int row = 0; row < grid->GetRowCount(); ++row)
        if (!grid->GetCell(row, 0) != !grid->GetCell(row, 1)) __builtin_trap();
    grid->Release();
    return 0;
}
