// How the site's finished pieces link up, as functions of their inputs: the
// touch test between two cell rectangles, the chain of touching pieces that
// grows from a marker, the "next" road name, and how near a marker lies to
// a structure. The loader's pipe goals and the paver's road goals use them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace SiteLinks {

// A rectangle in terrain cells: start and end corners, end exclusive.
struct CellRect {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

// True unless one rectangle ends more than one cell before the other
// starts, in columns or in rows: neighbours and overlaps touch.
bool Touch(const CellRect& a, const CellRect& b);

// What a piece of a chain reaches: bit 1 the first end, bit 2 the second.
enum { kReachNone = 0, kReachFirst = 1, kReachSecond = 2 };

// The pieces touching the seed, directly or through other such pieces; true
// when together they reach both ends. reach[i] belongs to pieces[i].
bool ChainReachesBoth(const CellRect& seed, const std::vector<CellRect>& pieces, const std::vector<int>& reach);

// The name of the piece after the target: its last character, a digit d,
// becomes the text of d + 1 ("Site Road 9" gives "Site Road 10"). False when
// the target does not end in a digit.
bool NextPieceName(const std::string& target, std::string& next);

// The paver's serpentine over a W x L cell rectangle, as (column, row)
// offsets from its start corner. Strips run along the longer side (along x
// for a square); startLeft takes the strips in ascending order, and a strip
// runs ascending when its own index has the parity startLower picks (0 when
// set, 1 when not), so with descending strips the first one's direction
// depends on whether the last index is even.
std::vector<std::pair<int, int>> PaveOrder(int W, int L, bool startLeft, bool startLower);

// The marker's cell rectangle in whole units against the structure's box
// widened by 4.0 units, with a slack of one unit.
bool NearBox(const CellRect& marker, float cellSize, float minX, float minZ, float maxX, float maxZ);

}  // namespace SiteLinks
