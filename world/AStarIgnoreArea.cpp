/*
 * Turns two world-space corners into a rectangle of path-grid cells for the A* manager, with the
 * corners given in either order. The size of a cell comes from the manager, or is 4 when there is
 * none. The stored range is widened by one cell on each side when hasborder is set, provided the
 * manager's ClampCellRange accepts the range. Load and Save read and write the fields as XML
 * children.
 */
#include "world/AStarIgnoreArea.h"

#include "framework/FileIO.h"
#include "world/AStarPathManager.h"

#include <algorithm>
#include <cstdint>

namespace {

// Cells by the rectangle rule: a negative coordinate becomes a cell far
// beyond the grid.
int CellOf(float v, unsigned cellSize) {
    // Truncated to a signed integer and then read as unsigned, so −1 becomes 0xFFFFFFFF, a cell
    // far past any grid. For example, 9.7 with 4-unit cells gives cell 9 >> 2 = 2.
    const uint32_t u = static_cast<uint32_t>(TruncateToInt32(v));
    // Cells are a power of two wide: a shift, not a divide, for the many
    // areas made while looking for free ground.
    if (cellSize != 0 && (cellSize & (cellSize - 1)) == 0) return static_cast<int>(u >> __builtin_ctz(cellSize));
    // Cell sizes that are not a power of two take the plain divide, for example 9 / 3 = 3.
    return static_cast<int>(u / cellSize);
}

}  // namespace

AStarIgnoreArea::AStarIgnoreArea(float x1, float z1, float x2, float z2, int typelayer_, bool hasborder_,
                                 const zuAStarPathManager* manager, int areastatus_)
    : typelayer(typelayer_), hasborder(hasborder_), areastatus(areastatus_) {
    // Without a manager, cells are 4 units wide and no clamping happens.
    const unsigned cellSize = manager ? manager->GetCellSize() : 4;
    // min and max make the range ascending whichever corner comes first.
    int c0 = CellOf(std::min(x1, x2), cellSize), c1 = CellOf(std::max(x1, x2), cellSize);
    int r0 = CellOf(std::min(z1, z2), cellSize), r1 = CellOf(std::max(z1, z2), cellSize);
    startX = static_cast<float>(c0);
    startZ = static_cast<float>(r0);
    endX = static_cast<float>(c1);
    endZ = static_cast<float>(r1);
    if (hasborder) {
        // The border widens the range by one cell each side: cells 2..3 become 1..4, and a start
        // at 0 becomes −1 before clamping.
        --c0, --r0;
        ++c1, ++r1;
    }
    // The widened range replaces the stored one only when ClampCellRange returns true. Otherwise
    // the unbordered range set above remains.
    if (manager && manager->ClampCellRange(c0, c1, r0, r1)) {
        startX = static_cast<float>(c0);
        startZ = static_cast<float>(r0);
        endX = static_cast<float>(c1);
        endZ = static_cast<float>(r1);
    }
}

void AStarIgnoreArea::Load(TiXmlElement* element) {
    zuFileIO::ReadFloatChild("startx", element, startX);
    // The "starty" and "endy" keys fill the z fields. Any child that is absent keeps the field's
    // current value.
    zuFileIO::ReadFloatChild("starty", element, startZ);
    zuFileIO::ReadFloatChild("endx", element, endX);
    zuFileIO::ReadFloatChild("endy", element, endZ);
    zuFileIO::ReadIntChild("typelayer", element, typelayer);
    zuFileIO::ReadBoolChild("hasborder", element, hasborder);
    zuFileIO::ReadIntChild("areastatus", element, areastatus);
}

void AStarIgnoreArea::Save(TiXmlElement* element) {
    // Writes the same keys that Load reads, so a saved area loads back unchanged.
    if (!element) return;
    zuFileIO::WriteFloatElement(element, "startx", startX);
    zuFileIO::WriteFloatElement(element, "starty", startZ);
    zuFileIO::WriteFloatElement(element, "endx", endX);
    zuFileIO::WriteFloatElement(element, "endy", endZ);
    zuFileIO::WriteIntElement(element, "typelayer", typelayer);
    zuFileIO::WriteBoolElement(element, "hasborder", hasborder);
    zuFileIO::WriteIntElement(element, "areastatus", areastatus);
}
