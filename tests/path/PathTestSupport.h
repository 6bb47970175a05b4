// A small hand-made site on the path grid, and a short text form of routes.
#pragma once

#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <cmath>
#include <string>
#include <vector>

// Row 0 first, column 0 leftmost. On layer 2: '#' blocked, 'b' blocked for
// big entities, 'r' road (cheap), 'm' dear, 'M' dearer, 'x' a value above 7.
// The cells just beyond the map are walled off so that every search stays on it.
inline const std::vector<std::string>& SiteMap() {
    static const std::vector<std::string> map = {
        "................",  // 0
        "...######.......",  // 1
        "........#.......",  // 2
        ".rrrrr..#...###.",  // 3
        ".r...r..#...#.#.",  // 4
        ".r...r..b...###.",  // 5
        ".rrrrr..#.......",  // 6
        "........#..mmm..",  // 7
        "...x....#..MMM..",  // 8
        "................",  // 9
    };
    return map;
}

inline unsigned char SiteValue(char c) {
    switch (c) {
    case '#': return PATH_VALUE_BLOCKED;
    case 'b': return PATH_VALUE_BLOCKED_BIG;
    case 'r': return PATH_VALUE_CHEAP;
    case 'm': return PATH_VALUE_DEAR;
    case 'M': return PATH_VALUE_DEARER;
    case 'x': return 9;
    default: return PATH_VALUE_NONE;
    }
}

inline D3DXVECTOR3 CellCentre(int column, int row, float y = 0.0f) {
    return D3DXVECTOR3(column * 4.0f + 2.0f, y, row * 4.0f + 2.0f);
}

// The game world's grid (two extra layers) with the map on layer 2.
inline void BuildSite(zuAStarPathManager& grid, const std::vector<std::string>& map = SiteMap()) {
    grid.Initialize(2);
    const int rows = static_cast<int>(map.size()), columns = static_cast<int>(map[0].size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (unsigned char v = SiteValue(map[r][c]))
                grid.SetAreaLayer(2, CellCentre(c, r), CellCentre(c, r), v);
    grid.SetAreaLayer(2, CellCentre(columns, 0), CellCentre(columns, rows), PATH_VALUE_BLOCKED);
    grid.SetAreaLayer(2, CellCentre(0, rows), CellCentre(columns, rows), PATH_VALUE_BLOCKED);
}

// "column:row" of every node's cell, separated by spaces; "none" for no path.
inline std::string RouteText(const EntityPath* path) {
    if (!path) return "none";
    std::string text;
    for (const PathNode& node : path->GetNodes()) {
        if (!text.empty()) text += ' ';
        text += std::to_string(static_cast<int>(std::floor(node.position.x / 4.0f))) + ":" +
                std::to_string(static_cast<int>(std::floor(node.position.z / 4.0f)));
    }
    return text;
}
