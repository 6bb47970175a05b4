// Alpha-blended subsets queued while the scene draws and drawn afterwards:
// their triangles are re-assembled, subset by subset, into batches of a
// dynamic index buffer, while the vertices stay in their pooled buffers.
#include "graphics/TransparentQueue.h"

#include "graphics/Buffers.h"
#include "graphics/DrawQueues.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "models/MeshSubset.h"

#include <cstring>
#include <list>
#include <vector>

namespace {

// Entries still queued when the program ends (a frame never flushed) are
// freed with the lists.
template <class Container>
struct OwningList : Container {
    ~OwningList() {
        for (auto* item : *this) delete item;
    }
};

OwningList<std::list<zuTransparentEntry*>> g_Entries;
OwningList<std::vector<zuTransparentTriangle*>> g_Triangles;

}  // namespace

void zuGraphicsManager::QueueTransparentDraw(const D3DXMATRIX& world, zuGeometryHandle vertices,
                                             zuGeometryHandle indices, UINT primitiveCount, UINT vertexCount,
                                             UINT minIndex, zuRenderState* renderState, bool strip) {
    auto* entry = new zuTransparentEntry;
    entry->world = world;
    entry->vertexBuffer = GetVertexBuffer(vertices);
    entry->indexBuffer = GetIndexBuffer(indices);
    entry->primitiveCount = primitiveCount;
    entry->vertexCount = vertexCount;
    entry->minIndex = minIndex;
    entry->firstIndex = GetIndexStart(indices);
    entry->firstVertex = GetVertexStart(vertices);
    entry->renderState = renderState;
    entry->frame = renderState ? renderState->currentFrame : 0;
    entry->strip = strip;
    g_Entries.push_back(entry);
}

void zuGraphicsManager::QueueTransparentSubset(const D3DXMATRIX& world, zuMeshSubset* subset, uint8_t strips,
                                               int32_t) {
    if (!subset || subset->m_NumTriangles <= 0 || subset->m_Hidden) return;
    zuCountTransparent();
    QueueTransparentDraw(world, subset->m_VertexHandle, subset->m_IndexHandle,
                         static_cast<UINT>(subset->m_NumTriangles), static_cast<UINT>(subset->m_NumVertices),
                         static_cast<UINT>(subset->m_MinIndex), subset->GetRenderState(), strips != 0);
}

size_t zuGraphicsManager::GetTransparentQueueLength() const { return g_Entries.size(); }

void zuGraphicsManager::FlushTransparentQueue() {
    if (g_Entries.empty()) return;

    // 1. Every entry's triangles, in queue order.
    for (zuTransparentEntry* entry : g_Entries) {
        zuIndexBuffer* ib = entry->indexBuffer;
        if (!ib || entry->primitiveCount == 0) continue;
        const UINT count = entry->strip ? entry->primitiveCount + 2 : 3 * entry->primitiveCount;
        ib->SetLockPosition(entry->firstIndex);
        UINT first = 0;
        const auto* source = static_cast<const uint16_t*>(ib->Lock(count, &first, D3DLOCK_READONLY));
        // An entry whose indices cannot be read is left out of the flush.
        if (!source) continue;
        for (UINT t = 0; t < entry->primitiveCount; ++t) {
            const UINT at = entry->strip ? t : 3 * t;
            auto* triangle = new zuTransparentTriangle{{source[at], source[at + 1], source[at + 2]}, entry};
            g_Triangles.push_back(triangle);
        }
        ib->Unlock();
    }

    // 2. to 4. Batches in the dynamic index buffer.
    zuIndexBuffer* dynamic = m_DynamicIB[0];
    const UINT capacity = dynamic ? dynamic->GetCapacity() : 0;
    zuTransparentEntry* batchEntry = nullptr;
    uint16_t* write = nullptr;  // null while no lock is held
    UINT batchIndices = 0;

    auto drawBatch = [&](bool last) {
        if (!batchEntry) return;
        if (write) dynamic->Unlock();
        write = nullptr;
        zuTransparentEntry* e = batchEntry;
        bool draw = true;
        if (e->renderState) {
            if (last) e->renderState->currentFrame = e->frame;
            draw = e->renderState->Apply(s_Device, 0) || last;
        }
        if (!draw || batchIndices < 3 || !s_Device || !e->vertexBuffer) return;
        s_Device->SetTransform(D3DTS_WORLD, &e->world);
        SetFVF(e->vertexBuffer->GetFVF());
        s_Device->SetStreamSource(0, e->vertexBuffer->GetD3DBuffer(), 0, e->vertexBuffer->GetElementSize());
        s_Device->SetIndices(dynamic->GetD3DBuffer());
        const UINT triangles = batchIndices / 3;
        s_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(e->firstVertex), e->minIndex,
                                       e->vertexCount, 0, triangles);
        s_TransparentTriangles += static_cast<int>(triangles);
    };

    if (dynamic) {
        for (zuTransparentTriangle* t : g_Triangles) {
            if (t->entry != batchEntry || batchIndices + 3 >= capacity) {
                drawBatch(false);
                // Every batch starts on a fresh lock, whether or not the one
                // before it was drawn: nothing is written through an old one.
                batchEntry = t->entry;
                batchIndices = 0;
                UINT first = 0;
                write = static_cast<uint16_t*>(dynamic->Lock(capacity, &first, 0));
            }
            if (write) {
                std::memcpy(write + batchIndices, t->index, sizeof(t->index));
                batchIndices += 3;
            }
        }
        drawBatch(true);
    }

    // 5. Everything goes.
    for (zuTransparentTriangle* t : g_Triangles) delete t;
    g_Triangles.clear();
    for (zuTransparentEntry* e : g_Entries) delete e;
    g_Entries.clear();
}
