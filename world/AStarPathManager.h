// The world's path grid: a fixed square grid of cells over the ground from
// the origin, one byte per layer in each cell, and the route search over it.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class AStarIgnoreArea;
class EntityPath;

// Float to a 32-bit integer toward zero; what the processor answers for a
// value out of range (the lowest integer) instead of undefined behaviour.
inline int32_t TruncateToInt32(float v) {
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
    return INT32_MIN;
}

// Callers own the areas of their lists.
typedef std::vector<AStarIgnoreArea*> AStarIgnoreAreaList;

// What a layer byte means to the search (the queries compare bytes exactly).
enum : unsigned char {
    PATH_VALUE_NONE = 0,         // nothing on this layer; the layer below decides
    PATH_VALUE_OPEN = 1,         // normal step cost
    PATH_VALUE_BLOCKED = 2,
    PATH_VALUE_BLOCKED_BIG = 3,  // blocked for big entities only
    PATH_VALUE_CHEAP = 4,        // a tenth of the step cost (roads)
    PATH_VALUE_DEAR = 5,         // twice the step cost
    PATH_VALUE_DEARER = 6,       // four times the step cost
    PATH_VALUE_TRANSPARENT = 7,  // the layer below decides
};

// Neighbour bits of a cell, also the order the search visits them in.
enum : unsigned char {
    PATH_NEIGHBOUR_UP_RIGHT = 128,  // row + 1, column + 1
    PATH_NEIGHBOUR_UP = 64,
    PATH_NEIGHBOUR_UP_LEFT = 32,
    PATH_NEIGHBOUR_RIGHT = 16,
    PATH_NEIGHBOUR_LEFT = 8,
    PATH_NEIGHBOUR_DOWN_RIGHT = 4,
    PATH_NEIGHBOUR_DOWN = 2,
    PATH_NEIGHBOUR_DOWN_LEFT = 1,  // row - 1, column - 1
};

class zuAStarPathManager : public zuEntity {
public:
    zuAStarPathManager();
    ~zuAStarPathManager() override;
    zuAStarPathManager(const zuAStarPathManager&) = delete;
    zuAStarPathManager& operator=(const zuAStarPathManager&) = delete;

    void Render(unsigned char) override {}

    // Rebuilds the 256 x 256 grid with layer 0 at 1 and every other layer
    // (two base layers plus the extra ones) at 0; the layer list is kept.
    void Initialize(unsigned extraLayers, std::vector<unsigned char> layerList = {});

    unsigned GetCellSize() const { return m_CellSize; }
    unsigned GetWidth() const { return m_Width; }
    unsigned GetHeight() const { return m_Height; }
    unsigned GetLayerCount() const { return m_LayerCount; }
    bool HasGrid() const { return !m_Layers.empty(); }

    // The index (row x width + column) of the cell holding the point, or -1.
    int CellAt(float x, float z) const;
    D3DXVECTOR3 GetCellCentre(int index) const;
    unsigned char GetNeighbourMask(int index) const { return m_Masks[index]; }
    unsigned char GetLayerValue(int index, unsigned layer) const { return m_Layers[index * m_LayerCount + layer]; }

    // Clamps an inclusive cell range to the grid; false when nothing is left.
    bool ClampCellRange(int& firstColumn, int& lastColumn, int& firstRow, int& lastRow) const {
        if (lastColumn < 0 || lastRow < 0) return false;
        if (firstColumn < 0) firstColumn = 0;
        if (firstRow < 0) firstRow = 0;
        if (firstColumn > static_cast<int>(m_Width) - 1 || firstRow > static_cast<int>(m_Height) - 1) return false;
        lastColumn = std::min(lastColumn, static_cast<int>(m_Width) - 1);
        lastRow = std::min(lastRow, static_cast<int>(m_Height) - 1);
        return true;
    }
    // The cells the rectangle queries below look at for that rectangle;
    // false when they look at none.
    bool AreaCells(float x1, float z1, float x2, float z2, int& c0, int& c1, int& r0, int& r1) const {
        RectangleRange(x1, z1, x2, z2, c0, c1, r0, r1);
        return ClampCellRange(c0, c1, r0, r1);
    }

    // Writers: false, and nothing written, for a layer beyond the layer count
    // or a range that does not survive ClampCellRange.
    bool SetAreaLayer(unsigned layer, const D3DXVECTOR3& corner1, const D3DXVECTOR3& corner2, unsigned char value);
    bool SetPolygonLayer(unsigned layer, const D3DXVECTOR3* points, int count, unsigned char value);
    // Only the outline of the range, grown by a cell on each side with border.
    bool SetAreaBorderLayer(unsigned layer, const D3DXVECTOR3& corner1, const D3DXVECTOR3& corner2, unsigned char value,
                            bool hasBorder);
    // The outline, sparing the cells whose value below the layer is spare.
    bool SetAreaBorderLayerExcept(unsigned layer, const D3DXVECTOR3& corner1, const D3DXVECTOR3& corner2,
                                  unsigned char value, unsigned char spare, bool hasBorder);
    // Writes "write" into the empty neighbours of every cell holding "grow".
    bool GrowLayerValue(unsigned layer, float x1, float z1, float x2, float z2, unsigned char grow,
                        unsigned char write);
    // Cells whose ground is at or below the height (below set) or above it;
    // false without a terrain.
    bool SetLayerByHeight(unsigned layer, float x1, float z1, float x2, float z2, float height, unsigned char value,
                          bool below);

    // Queries: whether a cell of the polygon (centre inside) or rectangle has
    // the value, scanning down from the layer and looking through the areas.
    bool PolygonHasValue(unsigned layer, const D3DXVECTOR3* points, int count, unsigned char value,
                         const AStarIgnoreAreaList* areas) const;
    bool AreaHasValue(unsigned layer, float x1, float z1, float x2, float z2, unsigned char value,
                      const AStarIgnoreAreaList* areas) const;
    // Whether a cell of the rectangle has either value: the two queries
    // above in one walk over the cells. The extra area, when given, is looked
    // through as if it were last in the list (a caller's own footprint,
    // without adding it to a list it does not own).
    bool AreaHasEitherValue(unsigned layer, float x1, float z1, float x2, float z2, unsigned char value,
                            unsigned char other, const AStarIgnoreAreaList* areas,
                            const AStarIgnoreArea* extra = nullptr) const;

    // One cell of AreaHasEitherValue (the index a cell of the grid, neither
    // value 0): for callers that remember cells between queries.
    bool CellHasEitherValue(int index, unsigned layer, unsigned char value, unsigned char other,
                            const AStarIgnoreAreaList* areas, const AStarIgnoreArea* extra) const {
        const unsigned char found = ScanDown(index, layer, areas, false, extra);
        return found == value || found == other;
    }

    // The value the search sees in a cell: the top layer that is neither 0
    // nor 7 nor looked through by an area; 0 when there is none.
    unsigned char GetSearchValue(int index, const AStarIgnoreAreaList* areas) const;

    // A route from start to goal over the grid, owned by the caller, or null
    // when the start or goal is off the grid or the goal cannot be reached.
    // A search that runs out of time answers the straight two-node path.
    EntityPath* FindPath(const D3DXVECTOR3& start, const D3DXVECTOR3& goal, const AStarIgnoreAreaList* areas,
                         bool bigEntity);

    // The step cost of entering a cell of that value, or -1 when it is closed.
    static int StepCost(unsigned char value, bool diagonal, bool bigEntity);
    // The remaining-cost estimate from a position to the goal.
    static int PathCostEstimate(float x, float z, const D3DXVECTOR3& goal);
    static constexpr int kStraightCost = 40;
    static constexpr unsigned kGridSize = 256;  // columns and rows
    static constexpr int kDiagonalCost = 56;

    // Cells expanded by the last search, for the benchmark and the tests.
    int GetLastExpandedCount() const { return m_LastExpanded; }

private:
    // Per-cell search state, valid only when its generation is the current one.
    struct SearchNode {
        uint32_t generation;
        int32_t parent;
        int32_t cost;
        int32_t heapPos;  // -1 once popped
    };
    // An open cell with its cost plus estimate, the heap's order.
    struct HeapEntry {
        int32_t estimate;
        int32_t cell;
    };

    void WriteLayer(int index, unsigned layer, unsigned char value);
    unsigned char ScanDown(int index, unsigned layer, const AStarIgnoreAreaList* areas, bool searchTest,
                           const AStarIgnoreArea* extra = nullptr) const;
    bool RectangleRange(float x1, float z1, float x2, float z2, int& c0, int& c1, int& r0, int& r1) const {
        // Cells are a power of two wide: a shift, not a divide, on the
        // queries' hot path.
        const bool power = m_CellSize != 0 && (m_CellSize & (m_CellSize - 1)) == 0;
        const unsigned shift = power ? unsigned(__builtin_ctz(m_CellSize)) : 0u;
        auto cell = [this, power, shift](float v) {
            const uint32_t u = static_cast<uint32_t>(TruncateToInt32(v));
            return static_cast<int>(power ? u >> shift : u / m_CellSize);
        };
        c0 = cell(std::min(x1, x2));
        c1 = cell(std::max(x1, x2));
        r0 = cell(std::min(z1, z2));
        r1 = cell(std::max(z1, z2));
        return true;
    }
    bool PolygonRange(const D3DXVECTOR3* points, int count, int& c0, int& c1, int& r0, int& r1) const;

    void HeapPush(HeapEntry entry);
    int HeapPop();
    void HeapSiftUp(int hole, HeapEntry entry);
    EntityPath* BuildPath(int lastCell, const D3DXVECTOR3& goal) const;

    unsigned m_Width = 256;
    unsigned m_Height = 256;
    unsigned m_CellSize = 4;
    unsigned m_LayerCount = 2;
    std::vector<unsigned char> m_LayerList;  // the extra layers given to Initialize
    std::vector<unsigned char> m_Layers;     // layer bytes, m_LayerCount per cell
    std::vector<unsigned char> m_Masks;      // neighbour masks
    std::vector<unsigned char> m_TopValue;   // the search value without areas, kept on write

    std::vector<SearchNode> m_Nodes;
    std::vector<HeapEntry> m_Heap;
    uint32_t m_Generation = 0;
    int m_LastExpanded = 0;
};
