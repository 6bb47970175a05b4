/*
 * Keeps the path grid: a fixed square of cells, each holding one byte per layer, plus each cell's
 * neighbour mask and a cached search value. Every writer clips a world rectangle or polygon to a
 * cell range with RectangleRange or PolygonRange, then ClampCellRange, and stores bytes only
 * through WriteLayer, which refreshes the cached value. Queries run the same range steps, then
 * read each cell with ScanDown from a chosen layer downward, looking through the given ignore
 * areas on their own layers. Initialize must run first, because every method returns false or -1
 * until it has.
 */
#include "world/AStarPathManager.h"

#include "terrain/CollideInfo.h"
#include "terrain/Terrain.h"
#include "world/AStarIgnoreArea.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

zuAStarPathManager::zuAStarPathManager() = default;

zuAStarPathManager::~zuAStarPathManager() = default;

// The grid is always kGridSize square with 4-unit cells, so it covers 0 to 1024 on x and z; the
// layer count is the extra layers plus 2.
void zuAStarPathManager::Initialize(unsigned extraLayers, std::vector<unsigned char> layerList) {
    m_LayerCount = extraLayers + 2;
    m_LayerList = std::move(layerList);
    m_Width = kGridSize;
    m_Height = kGridSize;
    m_CellSize = 4;
    const size_t cells = static_cast<size_t>(m_Width) * m_Height;
    m_Layers.assign(cells * m_LayerCount, 0);
    m_Masks.assign(cells, 255);
    // Every cell starts with layer 0 at OPEN and every other layer at NONE, so the cached search
    // value can start as OPEN without a scan.
    m_TopValue.assign(cells, PATH_VALUE_OPEN);
    // Generation 0 together with m_Generation 0 marks every node as stale until a search moves the
    // generation on.
    m_Nodes.assign(cells, SearchNode{0, -1, 0, -1});
    m_Generation = 0;
    m_Heap.clear();
    m_Heap.reserve(1024);
    for (unsigned row = 0; row < m_Height; ++row) {
        for (unsigned column = 0; column < m_Width; ++column) {
            const size_t index = row * m_Width + column;
            m_Layers[index * m_LayerCount] = PATH_VALUE_OPEN;
            // Checked against the neighbour bits, each edge clears the bits that would leave the
            // grid: 214 drops the three left neighbours, 107 the three right ones, 248 the three
            // with row - 1 and 31 the three with row + 1.
            unsigned char mask = 255;
            if (column == 0) mask &= 214;
            if (column == m_Width - 1) mask &= 107;
            if (row == 0) mask &= 248;
            if (row == m_Height - 1) mask &= 31;
            m_Masks[index] = mask;
        }
    }
}

int zuAStarPathManager::CellAt(float x, float z) const {
    if (!HasGrid()) return -1;
    // With 4-unit cells, x = 10 gives column 2 and x = -0.5 gives column -1, which the range test
    // then rejects.
    const float column = std::floor(x / static_cast<float>(m_CellSize));
    const float row = std::floor(z / static_cast<float>(m_CellSize));
    // Written so that NaN fails too.
    if (!(column >= 0.0f && column < static_cast<float>(m_Width) && row >= 0.0f &&
          row < static_cast<float>(m_Height)))
        return -1;
    // The index runs along each row first, so column 3 of row 2 is 2 x 256 + 3 = 515.
    return static_cast<int>(row) * static_cast<int>(m_Width) + static_cast<int>(column);
}

D3DXVECTOR3 zuAStarPathManager::GetCellCentre(int index) const {
    // This splits the index by kGridSize rather than m_Width, so it is correct because Initialize
    // makes the two equal.
    const int column = index % static_cast<int>(kGridSize), row = index / static_cast<int>(kGridSize);
    // The half cell is taken in integers: 4 / 2 = 2, so index 257 (column 1, row 1) has its centre
    // at (6, 0, 6).
    const float half = static_cast<float>(m_CellSize / 2);
    return D3DXVECTOR3(static_cast<float>(column * static_cast<int>(m_CellSize)) + half, 0.0f,
                       static_cast<float>(row * static_cast<int>(m_CellSize)) + half);
}

bool zuAStarPathManager::PolygonRange(const D3DXVECTOR3* points, int count, int& c0, int& c1, int& r0,
                                      int& r1) const {
    // With no points the sentinels stay put, so the last column and row come out near -25000000
    // and ClampCellRange then rejects the range.
    float minX = 100000000.0f, minZ = 100000000.0f, maxX = -100000000.0f, maxZ = -100000000.0f;
    if (!points) count = 0;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minZ = std::min(minZ, points[i].z);
        maxZ = std::max(maxZ, points[i].z);
    }
    const float size = static_cast<float>(m_CellSize);
    // Truncation runs toward zero, so a point at x = -1 lands in column 0 rather than -1.
    c0 = TruncateToInt32(minX / size);
    c1 = TruncateToInt32(maxX / size);
    r0 = TruncateToInt32(minZ / size);
    r1 = TruncateToInt32(maxZ / size);
    return true;
}

// Every write to a layer goes through here so that GetSearchValue's cached path agrees with a full
// scan without areas.
void zuAStarPathManager::WriteLayer(int index, unsigned layer, unsigned char value) {
    m_Layers[index * m_LayerCount + layer] = value;
    m_TopValue[index] = ScanDown(index, m_LayerCount - 1, nullptr, true);
}

// A byte of NONE or TRANSPARENT passes to the layer below. An area hides a byte only on the layer
// it names. The list is tried before the extra area. With no visible byte left, the result is
// NONE.
unsigned char zuAStarPathManager::ScanDown(int index, unsigned layer, const AStarIgnoreAreaList* areas,
                                           bool searchTest, const AStarIgnoreArea* extra) const {
    const unsigned char* bytes = &m_Layers[index * m_LayerCount];
    const int column = index % static_cast<int>(kGridSize), row = index / static_cast<int>(kGridSize);
    for (int l = static_cast<int>(layer); l >= 0; --l) {
        const unsigned char b = bytes[l];
        if (b == PATH_VALUE_NONE || b == PATH_VALUE_TRANSPARENT) continue;
        bool ignored = false;
        if (areas) {
            for (const AStarIgnoreArea* area : *areas) {
                if (!area || area->typelayer != l) continue;
                // The two tests differ on edge cells: for an area from 2 to 3, column 3 is covered
                // by its number (3 <= 3) but not by its centre (3.5 > 3).
                if (searchTest ? area->CoversCentre(column, row) : area->CoversCell(column, row)) {
                    ignored = true;
                    break;
                }
            }
        }
        if (!ignored && extra && extra->typelayer == l)
            ignored = searchTest ? extra->CoversCentre(column, row) : extra->CoversCell(column, row);
        if (!ignored) return b;
    }
    return PATH_VALUE_NONE;
}

unsigned char zuAStarPathManager::GetSearchValue(int index, const AStarIgnoreAreaList* areas) const {
    // With no areas, the full scan would give exactly the value cached by WriteLayer.
    if (!areas || areas->empty()) return m_TopValue[index];
    return ScanDown(index, m_LayerCount - 1, areas, true);
}

bool zuAStarPathManager::SetAreaLayer(unsigned layer, const D3DXVECTOR3& corner1, const D3DXVECTOR3& corner2,
                                      unsigned char value) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(corner1.x, corner1.z, corner2.x, corner2.z, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    // Every cell of the clamped range is written, one WriteLayer call each, so each call rescans
    // that cell's layers.
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) WriteLayer(row * m_Width + column, layer, value);
    return true;
}

bool zuAStarPathManager::SetPolygonLayer(unsigned layer, const D3DXVECTOR3* points, int count, unsigned char value) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    PolygonRange(points, count, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    const float half = static_cast<float>(m_CellSize) / 2.0f;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const int index = row * m_Width + column;
            const D3DXVECTOR3 c = GetCellCentre(index);
            // A cell counts as inside when its centre or any of its four corners passes
            // PointInPolygonXZ, so cells only touched by the polygon's edge are written too.
            const D3DXVECTOR3 tests[5] = {c,
                                          D3DXVECTOR3(c.x - half, 0.0f, c.z + half),
                                          D3DXVECTOR3(c.x - half, 0.0f, c.z - half),
                                          D3DXVECTOR3(c.x + half, 0.0f, c.z + half),
                                          D3DXVECTOR3(c.x + half, 0.0f, c.z - half)};
            for (const D3DXVECTOR3& p : tests) {
                if (PointInPolygonXZ(points, count, p)) {
                    WriteLayer(index, layer, value);
                    break;
                }
            }
        }
    }
    return true;
}

bool zuAStarPathManager::SetAreaBorderLayer(unsigned layer, const D3DXVECTOR3& corner1, const D3DXVECTOR3& corner2,
                                            unsigned char value, bool hasBorder) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(corner1.x, corner1.z, corner2.x, corner2.z, c0, c1, r0, r1);
    // The extra ring is added before clamping, so at the grid's edge it folds back onto the
    // outermost column or row.
    if (hasBorder) --c0, --r0, ++c1, ++r1;
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    // Corner cells are written twice, and a range one cell wide or tall writes the same cells from
    // both sides; the result is the same.
    for (int row = r0; row <= r1; ++row) {
        WriteLayer(row * m_Width + c0, layer, value);
        WriteLayer(row * m_Width + c1, layer, value);
    }
    for (int column = c0; column <= c1; ++column) {
        WriteLayer(r0 * m_Width + column, layer, value);
        WriteLayer(r1 * m_Width + column, layer, value);
    }
    return true;
}

bool zuAStarPathManager::SetAreaBorderLayerExcept(unsigned layer, const D3DXVECTOR3& corner1,
                                                  const D3DXVECTOR3& corner2, unsigned char value,
                                                  unsigned char spare, bool hasBorder) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(corner1.x, corner1.z, corner2.x, corner2.z, c0, c1, r0, r1);
    if (hasBorder) --c0, --r0, ++c1, ++r1;
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    auto write = [&](int index) {
        const unsigned char below =
            layer == 0 ? static_cast<unsigned char>(PATH_VALUE_NONE) : ScanDown(index, layer - 1, nullptr, false);
        // Only a value beneath equal to a non-zero spare stops the write; with spare 0 every
        // outline cell is written.
        if (below == PATH_VALUE_NONE || below != spare) WriteLayer(index, layer, value);
    };
    for (int row = r0; row <= r1; ++row) {
        write(row * m_Width + c0);
        write(row * m_Width + c1);
    }
    for (int column = c0; column <= c1; ++column) {
        write(r0 * m_Width + column);
        write(r1 * m_Width + column);
    }
    return true;
}

bool zuAStarPathManager::GrowLayerValue(unsigned layer, float x1, float z1, float x2, float z2, unsigned char grow,
                                        unsigned char write) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(x1, z1, x2, z2, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    const int w = static_cast<int>(m_Width);
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const int index = row * w + column;
            // Only cells already holding grow on this layer spread. Neighbours written here with
            // column + 1 or row + 1 are reached later in the same scan, so when write equals grow
            // the value keeps spreading right and up within the range.
            if (m_Layers[index * m_LayerCount + layer] != grow) continue;
            const bool lastColumn = column == c1, lastRow = row == r1;
            // Each direction with the guard that ends the cell's walk before it;
            // the guards keep every step inside the range.
            const struct {
                bool stop;
                int offset;
                unsigned char bit;
            } steps[8] = {
                {lastColumn || lastRow, w + 1, 128}, {lastRow, w, 64},
                {column == 0 || lastRow, w - 1, 32}, {lastColumn, 1, 16},
                {column == 0, -1, 8},                {lastColumn || row == 0, -w + 1, 4},
                {row == 0, -w, 2},                   {column == 0 || row == 0, -w - 1, 1},
            };
            for (const auto& step : steps) {
                if (step.stop) break;
                if (m_Masks[index] < step.bit) continue;
                const int neighbour = index + step.offset;
                const unsigned char b = m_Layers[neighbour * m_LayerCount + layer];
                // Only neighbours showing NONE or TRANSPARENT on this layer are filled; any other
                // value is left alone.
                if (b == PATH_VALUE_NONE || b == PATH_VALUE_TRANSPARENT) WriteLayer(neighbour, layer, write);
            }
        }
    }
    return true;
}

bool zuAStarPathManager::SetLayerByHeight(unsigned layer, float x1, float z1, float x2, float z2, float height,
                                          unsigned char value, bool below) {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(x1, z1, x2, z2, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!terrain) return false;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const int index = row * m_Width + column;
            const D3DXVECTOR3 c = GetCellCentre(index);
            // The terrain is sampled once, at the cell's centre. With a height of 10, ground at
            // exactly 10 is written when below is set and skipped otherwise.
            const float ground = terrain->GetHeight(c.x, c.z);
            if (below ? ground <= height : ground > height) WriteLayer(index, layer, value);
        }
    }
    return true;
}

bool zuAStarPathManager::PolygonHasValue(unsigned layer, const D3DXVECTOR3* points, int count, unsigned char value,
                                         const AStarIgnoreAreaList* areas) const {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    PolygonRange(points, count, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            const int index = row * m_Width + column;
            // A value of NONE never matches, so asking for it always answers false. Only cells
            // whose centre is inside count here, unlike SetPolygonLayer. Areas are tested by cell
            // number.
            if (value != PATH_VALUE_NONE && PointInPolygonXZ(points, count, GetCellCentre(index)) &&
                ScanDown(index, layer, areas, false) == value)
                return true;
        }
    }
    return false;
}

bool zuAStarPathManager::AreaHasValue(unsigned layer, float x1, float z1, float x2, float z2, unsigned char value,
                                      const AStarIgnoreAreaList* areas) const {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    RectangleRange(x1, z1, x2, z2, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            if (value != PATH_VALUE_NONE && ScanDown(row * m_Width + column, layer, areas, false) == value)
                return true;
    return false;
}

bool zuAStarPathManager::AreaHasEitherValue(unsigned layer, float x1, float z1, float x2, float z2,
                                            unsigned char value, unsigned char other,
                                            const AStarIgnoreAreaList* areas,
                                            const AStarIgnoreArea* extra) const {
    int c0, c1, r0, r1;
    if (!HasGrid() || layer >= m_LayerCount) return false;
    // One NONE takes the other value, so (0, 2) searches for 2 alone; when both are NONE there is
    // nothing to find.
    if (value == PATH_VALUE_NONE) value = other;
    if (other == PATH_VALUE_NONE) other = value;
    if (value == PATH_VALUE_NONE) return false;
    RectangleRange(x1, z1, x2, z2, c0, c1, r0, r1);
    if (!ClampCellRange(c0, c1, r0, r1)) return false;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            if (CellHasEitherValue(row * m_Width + column, layer, value, other, areas, extra)) return true;
        }
    return false;
}
