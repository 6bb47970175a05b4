/*
 * Stateless functions over cell rectangles, names and grid sizes. Touch drives ChainReachesBoth's
 * growth over the pieces, while NextPieceName, PaveOrder and NearBox each stand alone.
 */
#include "vehicles/SiteLinks.h"

#include <cctype>

namespace SiteLinks {

bool Touch(const CellRect& a, const CellRect& b) {
    // Rectangles one cell apart still touch: with a.x1 = 3 and b.x0 = 4, the test 3 < 3 fails and
    // they touch; with b.x0 = 5, 3 < 4 holds and they do not.
    return !(a.x1 < b.x0 - 1 || b.x1 < a.x0 - 1 || a.z1 < b.z0 - 1 || b.z1 < a.z0 - 1);
}

bool ChainReachesBoth(const CellRect& seed, const std::vector<CellRect>& pieces, const std::vector<int>& reach) {
    // Grown to a fixed point: a piece joins when it touches the seed or a
    // piece already in the chain. Each pass adds at least one piece, so
    // there are at most as many passes as pieces.
    std::vector<char> joined(pieces.size(), 0);
    int flags = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (joined[i]) continue;
            bool joins = Touch(pieces[i], seed);
            // The inner loop stops at the first joined piece that this piece touches.
            for (size_t j = 0; !joins && j < pieces.size(); ++j) joins = joined[j] && Touch(pieces[i], pieces[j]);
            if (!joins) continue;
            joined[i] = 1;
            grew = true;
            // When reach is shorter than pieces, the extra pieces add no flags.
            if (i < reach.size()) flags |= reach[i];
        }
    }
    return (flags & (kReachFirst | kReachSecond)) == (kReachFirst | kReachSecond);
}

bool NextPieceName(const std::string& target, std::string& next) {
    if (target.empty() || !std::isdigit(static_cast<unsigned char>(target.back()))) return false;
    // Only the final character is read and stepped: "Road 19" gives "Road 110".
    const int digit = target.back() - '0';
    next = target.substr(0, target.size() - 1) + std::to_string(digit + 1);
    return true;
}

std::vector<std::pair<int, int>> PaveOrder(int W, int L, bool startLeft, bool startLower) {
    std::vector<std::pair<int, int>> cells;
    if (W <= 0 || L <= 0) return cells;
    cells.reserve(size_t(W) * size_t(L));
    // A parity of 0 makes even-numbered strips run ascending.
    const int parity = startLower ? 0 : 1;
    if (L > W) {
        for (int n = 0; n < W; ++n) {
            const int i = startLeft ? n : W - 1 - n;
            // With W = 2, L = 3, startLeft and startLower, column 0 runs rows 0, 1, 2 and column 1
            // runs 2, 1, 0.
            for (int m = 0; m < L; ++m) cells.emplace_back(i, i % 2 == parity ? m : L - 1 - m);
        }
    } else {
        for (int n = 0; n < L; ++n) {
            const int j = startLeft ? n : L - 1 - n;
            for (int m = 0; m < W; ++m) cells.emplace_back(j % 2 == parity ? m : W - 1 - m, j);
        }
    }
    return cells;
}

bool NearBox(const CellRect& marker, float cellSize, float minX, float minZ, float maxX, float maxZ) {
    // As a worked case, with cell size 2 and x0 = 3, x1 = 5 the marker spans 6 to 10, and a box
    // from 15.0 gives sx0 = 11, so 10 >= 10 holds on that side.
    const int k = int(cellSize);
    const int mx0 = marker.x0 * k, mx1 = marker.x1 * k;
    const int mz0 = marker.z0 * k, mz1 = marker.z1 * k;
    const int sx0 = int(minX - 4.0f), sx1 = int(maxX + 4.0f);
    const int sz0 = int(minZ - 4.0f), sz1 = int(maxZ + 4.0f);
    return mx1 >= sx0 - 1 && mx0 - 1 <= sx1 && mz1 >= sz0 - 1 && mz0 - 1 <= sz1;
}

}  // namespace SiteLinks
