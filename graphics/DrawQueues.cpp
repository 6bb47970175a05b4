// The transparent queue and the debug lines as far as the model code needs
// them: until the sorted queue and the line pass are built, a queued subset
// is drawn as it arrives and debug lines are counted and dropped.
#include "graphics/DrawQueues.h"

#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"

namespace {
int g_QueuedTransparent = 0;
int g_DebugLinePoints = 0;
}  // namespace

int zuQueuedTransparentCount() { return g_QueuedTransparent; }
int zuQueuedDebugLinePoints() { return g_DebugLinePoints; }
void zuResetDrawQueueCounts() { g_QueuedTransparent = g_DebugLinePoints = 0; }

void zuGraphicsManager::QueueTransparentSubset(const D3DXMATRIX& world, zuMeshSubset* subset, uint8_t strips,
                                               int32_t) {
    if (!subset) return;
    ++g_QueuedTransparent;
    zuMesh::DrawSubsetNow(s_Device, subset, world, strips != 0);
}

void zuGraphicsManager::AddDebugLines(zuDebugLineVertex* points, int count, bool) {
    if (points && count > 0) g_DebugLinePoints += count;
    delete[] points;
}
