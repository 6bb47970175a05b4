// Run-time height changes: flattening requests become per-vertex records that
// change the grid, the 16-bit heights and the patches, and are kept so that a
// saved world replays them.
#include "terrain/Terrain.h"

#include "terrain/TerrainQuad.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

void zuTerrain::FlattenRect(float height, const D3DXVECTOR3* box, bool exact) {
    if (!box || !m_Positions) return;
    float x0 = box[0].x, z0 = box[0].z, x1 = box[1].x, z1 = box[1].z;
    if (x1 <= x0) std::swap(x0, x1);
    if (z1 <= z0) std::swap(z0, z1);
    const float cellX = m_Width / float(m_VertsX - 1), cellZ = m_Length / float(m_VertsZ - 1);
    // Far-off boxes clamp before they become vertex numbers.
    const auto vertex = [](float v, float cell, int count) {
        const float c = v / cell;
        return c < -1.0f ? -1 : (c > float(count + 1) ? count + 1 : int(c));
    };
    const int firstColumn = vertex(x0, cellX, m_VertsX), lastColumn = vertex(x1, cellX, m_VertsX);
    const int firstRow = vertex(z0, cellZ, m_VertsZ), lastRow = vertex(z1, cellZ, m_VertsZ);
    const int endColumn = exact ? lastColumn : std::min(lastColumn + 2, m_VertsX - 1);
    const int endRow = exact ? lastRow : std::min(lastRow + 2, m_VertsZ - 1);

    // The new records go straight onto the kept ones; every height change is
    // worked out before the first is made.
    const size_t before = m_VertBatches.size();
    for (int column = std::max(firstColumn, 0); column < endColumn && column < m_VertsX - 1; ++column)
        for (int row = std::max(firstRow, 0); row < endRow && row < m_VertsZ - 1; ++row) {
            zuTerrainVertBatch& batch = m_VertBatches.emplace_back();
            batch.x = column;
            batch.z = row;
            batch.distY = height - m_Positions[row * m_VertsX + column].y;
        }
    const std::span<const zuTerrainVertBatch> batches(m_VertBatches.data() + before, m_VertBatches.size() - before);
    if (m_Layered) DeformLayeredVertices(batches);
    else DeformVertices(batches);
}

void zuTerrain::StampHeights(bool all) {
    m_HeightStamp = ++s_LastHeightStamp;
    if (!all) return;
    m_StampBlocksX = (m_VertsX + kStampBlock - 1) / kStampBlock;
    const int blocksZ = (m_VertsZ + kStampBlock - 1) / kStampBlock;
    m_HeightStamps.assign(size_t(m_StampBlocksX) * size_t(blocksZ), m_HeightStamp);
}

bool zuTerrain::HeightsWrittenSince(uint64_t stamp, int firstColumn, int firstRow, int lastColumn, int lastRow) const {
    if (m_HeightStamps.empty() || stamp == 0) return true;
    if (stamp >= m_HeightStamp) return false;
    firstColumn = std::max(firstColumn, 0), firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, m_VertsX - 1), lastRow = std::min(lastRow, m_VertsZ - 1);
    for (int z = firstRow / kStampBlock; z <= lastRow / kStampBlock && firstRow <= lastRow; ++z)
        for (int x = firstColumn / kStampBlock; x <= lastColumn / kStampBlock && firstColumn <= lastColumn; ++x)
            if (m_HeightStamps[size_t(z) * size_t(m_StampBlocksX) + size_t(x)] > stamp) return true;
    return false;
}

void zuTerrain::DeformVertices(std::span<const zuTerrainVertBatch> batches) {
    if (!m_Positions) return;
    StampHeights(false);
    for (const zuTerrainVertBatch& batch : batches) {
        if (batch.x < 0 || batch.x >= m_VertsX || batch.z < 0 || batch.z >= m_VertsZ) continue;
        const int i = batch.z * m_VertsX + batch.x;
        float y = m_Positions[i].y + batch.distY;
        if (y < 0.0f) y = 0.0f;
        // Ground flattened again to the height it has keeps its stamp.
        if (std::bit_cast<uint32_t>(y) != std::bit_cast<uint32_t>(m_Positions[i].y)) StampVertex(batch.x, batch.z);
        m_Positions[i].y = y;
        if (batch.distY == 0.0f) continue;
        // Counts past what an int holds (only piled-up damaged records get
        // there) stop at the largest rather than overflow.
        const float counts = y / (m_Height + 10.0f) * 32768.0f;
        m_Heights16[i] = uint16_t(counts < 2147483520.0f ? int(counts) : INT_MAX);
        const D3DXVECTOR3 normal = m_VertexLight ? ComputeVertexNormal(batch.x, batch.z) : D3DXVECTOR3();
        if (m_Normals) m_Normals[i] = normal;
        WritePatchVertex(batch.x, batch.z, y, normal);
    }
}

void zuTerrain::DeformLayeredVertices(std::span<const zuTerrainVertBatch> batches) {
    // The layered patches hold a vertex once per layer that shows at it; the
    // grid and the 16-bit heights change the same way.
    DeformVertices(batches);
}
