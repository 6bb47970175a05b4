// The debug-line queue: boxes, circles and raw line lists, drawn through the
// manager's dynamic line buffer in chunks that fit it.
#include "graphics/DebugLines.h"

#include "framework/Color.h"
#include "graphics/Buffers.h"
#include "graphics/DrawQueues.h"
#include "graphics/GraphicsManager.h"

#include <algorithm>
#include <cstring>
#include <list>

namespace {

// Process-wide: built empty before the entry point, freed at exit.
struct DebugLineQueue {
    // Lists are kept in the order they were queued, and are drawn in that order. The queue owns
    // each record and its vertex array.
    std::list<zuDebugLineList*> lists;
    // Frees whatever is still queued when the process exits.
    ~DebugLineQueue() { Clear(); }
    void Clear() {
        for (zuDebugLineList* l : lists) {
            // Vertex arrays come from new[] and records from new, so each is freed with its
            // matching delete.
            delete[] l->vertices;
            delete l;
        }
        lists.clear();
    }
};

DebugLineQueue g_DebugLines;

// The number of vertices copied per buffer lock. A full chunk of 8096 vertices is 4048 lines.
constexpr UINT kChunk = 8096;

uint32_t Pack(const zuColor& c) {
    // Each channel is clamped to [0,1], scaled to 0..255 and rounded by adding 0.5. For example,
    // 0.5 gives 127.5 + 0.5, which truncates to 128. The result is packed as A, R, G, B from the
    // high byte down.
    auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

void zuGraphicsManager::AddDebugLines(zuDebugLineVertex* vertices, int count, bool depthTest) {
    // The queue takes ownership of the array in every case except null. A count of zero or less
    // frees the array at once, so the caller never frees it.
    if (!vertices) return;
    if (count <= 0) {
        delete[] vertices;
        return;
    }
    // The points are counted here, when they are queued, not when they are drawn.
    zuCountDebugLinePoints(count);
    auto* list = new zuDebugLineList;
    list->vertices = vertices;
    list->count = static_cast<uint32_t>(count);
    list->depthTest = depthTest;
    g_DebugLines.lists.push_back(list);
}

size_t zuGraphicsManager::GetQueuedDebugLineLists() const { return g_DebugLines.lists.size(); }

void zuGraphicsManager::ClearDebugLines() { g_DebugLines.Clear(); }

void zuGraphicsManager::DrawBox(const D3DXVECTOR3 corners[8], const zuColor& color, bool depthTest) {
    // Twelve corner pairs, one per box edge: the four edges joining 0..3 to 4..7, then the edges
    // within corners 0..3, then the edges within corners 4..7.
    static const int kOrder[24] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 1, 2, 3, 0, 2, 1, 3, 4, 5, 6, 7, 4, 6, 5, 7};
    const uint32_t packed = Pack(color);
    auto* v = new zuDebugLineVertex[24];
    for (int i = 0; i < 24; ++i) v[i] = {corners[kOrder[i]].x, corners[kOrder[i]].y, corners[kOrder[i]].z, packed};
    AddDebugLines(v, 24, depthTest);
}

void zuGraphicsManager::DrawCircle(float x, float y, float z, float r, const zuColor& color, bool depthTest) {
    const uint32_t packed = Pack(color);
    auto* v = new zuDebugLineVertex[96];
    zuDebugLineVertex* out = v;
    // Draws three 16-segment rings around (x,y,z), in the YZ, XZ and XY planes. Each segment
    // writes its two end points, giving 3 × 16 × 2 = 96 vertices. k reaches 16, so m_Sin and m_Cos
    // need 17 entries.
    for (int ring = 0; ring < 3; ++ring) {
        for (int i = 0; i < 16; ++i) {
            for (int k = i; k <= i + 1; ++k) {
                const float s = m_Sin[k] * r, c = m_Cos[k] * r;
                if (ring == 0) *out++ = {x, y + s, z + c, packed};
                else if (ring == 1) *out++ = {x + s, y, z + c, packed};
                else *out++ = {x + c, y + s, z, packed};
            }
        }
    }
    AddDebugLines(v, 96, depthTest);
}

void zuGraphicsManager::DrawDebugLines() {
    if (g_DebugLines.lists.empty()) return;
    // The function returns before clearing, so the lists stay queued until a frame has a device
    // and a buffer.
    if (!s_Device || !m_DebugLineVB) return;  // they wait for a frame with a device
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    zuVertexBuffer* vb = m_DebugLineVB;
    UINT first = 0;
    // Discarding before each lock hands back fresh space instead of waiting on the previous draw.
    // A null dest makes every chunk skip its copy and its draw.
    vb->Discard();
    auto* dest = static_cast<uint8_t*>(vb->Lock(kChunk, &first, 0));
    s_Device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    SetTexture(0, nullptr);
    SetFVF(0x042);
    s_Device->SetStreamSource(0, vb->GetD3DBuffer(), 0, sizeof(zuDebugLineVertex));
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Caps each draw call at the device's primitive limit. It is at least 1, so a zero cap still
    // draws.
    const UINT maxLines = std::max<UINT>(1, m_Caps.MaxPrimitiveCount);
    // Copies the chunk, unlocks, then draws count/2 lines, so an odd trailing vertex is dropped.
    // The lambda then relocks so the next chunk always has a locked buffer; the Unlock after the
    // loop closes the last lock.
    auto drawChunk = [&](const zuDebugLineVertex* from, UINT count) {
        if (dest) std::memcpy(dest, from, count * sizeof(zuDebugLineVertex));
        vb->Unlock();
        if (dest && count / 2 > 0) s_Device->DrawPrimitive(D3DPT_LINELIST, 0, std::min(count / 2, maxLines));
        vb->Discard();
        dest = static_cast<uint8_t*>(vb->Lock(kChunk, &first, 0));
    };
    for (zuDebugLineList* list : g_DebugLines.lists) {
        SetZEnable(list->depthTest);
        const zuDebugLineVertex* v = list->vertices;
        UINT remaining = list->count;
        // The loop runs while at least kChunk vertices remain. For 20000 vertices it draws 8096
        // and 8096, and the final call draws 3808. A final call with 0 vertices draws nothing.
        while (remaining > kChunk - 1) {
            drawChunk(v, kChunk);
            v += kChunk;
            remaining -= kChunk;
        }
        drawChunk(v, remaining);
    }
    vb->Unlock();
    // The queue is emptied only after everything has been drawn.
    g_DebugLines.Clear();
}
