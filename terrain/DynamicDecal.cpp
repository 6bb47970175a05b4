/*
 * Keeps a terrain decal's cells hidden until asked for. Each requested cell fades in as its own
 * quad in a second mesh, then moves into the decal's own mesh once it reaches m_LastAlpha. The
 * base mesh's indices stay partitioned: quads in the first m_ShownCount slots are drawn, and
 * showing a cell swaps its six indices into that range. m_Cells and m_SlotCells track the
 * cell-to-slot mapping both ways. Edits go to system copies of the buffers and reach the device
 * copies through FlushIndices, CopyToDevice and Render.
 */
#include "terrain/DynamicDecal.h"

#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"

#include <algorithm>
#include <cstring>
#include <tinyxml.h>

namespace {
typedef VERTEX_WORLDPOS_NORM_DIFFUSE_UV DecalVertex;

zuGraphicsManager* Graphics() { return zuGraphicsManager::GetInstance(); }

// Copies the first count vertices of a subset's system copy to its device copy.
void CopyToDevice(zuMeshSubset* subset, int count) {
    zuGraphicsManager* g = Graphics();
    if (!g || !subset || count <= 0) return;
    const void* from = g->LockVertices(subset->m_SysVertexHandle);
    void* to = g->LockVertices(subset->m_VertexHandle);
    // Nothing is copied unless both buffers lock, but whichever one did lock is still unlocked.
    if (from && to) std::memcpy(to, from, size_t(count) * sizeof(DecalVertex));
    if (to) g->UnlockVertices(subset->m_VertexHandle);
    if (from) g->UnlockVertices(subset->m_SysVertexHandle);
}
}  // namespace

DynamicDecal::DynamicDecal(zuTerrain* terrain, const std::string& texture, int xOffset, int zOffset, int width,
                           int length, float widthScale, float lengthScale, bool visible, const unsigned int* color,
                           int rotationDegrees, int startCol, int startRow, float xPercentOfWhole, float zPercentOfWhole,
                           bool clampU, bool clampV, float uvXOffset, float uvYOffset)
    : zuTerrainDecal(terrain, texture, xOffset, zOffset, width, length, widthScale, lengthScale, visible, color,
                     rotationDegrees, startCol, startRow, xPercentOfWhole, zPercentOfWhole, clampU, clampV, uvXOffset,
                     uvYOffset),
      m_FadeTexture(texture) {
    // Cells start with slot equal to index, and the fade mesh with kFadeGrowth empty quads;
    // HideAll then leaves no base quad drawn.
    ResetCells();
    MakeFadeMesh(kFadeGrowth);
    HideAll();
}

DynamicDecal::~DynamicDecal() { delete m_FadeMesh; }

void DynamicDecal::ResetCells() {
    // Only a decal with a mesh has cells to show: one off the grid (a damaged
    // size in a saved state) must not size anything by its rectangle.
    const int count = m_Mesh && CellCount() > 0 ? CellCount() : 0;
    m_Cells.assign(size_t(count), CellRecord());
    m_SlotCells.resize(size_t(count));
    // Sets m_Cells[i].slot and m_SlotCells[i] both to i, the identity mapping that ShowQuadIn
    // swaps away from.
    for (int i = 0; i < count; ++i) m_Cells[size_t(i)].slot = i, m_SlotCells[size_t(i)] = i;
    m_ShownCount = 0;
    m_FirstHiddenCell = 0;
    m_PendingIndices = false;
    m_FadeCells.clear();
    m_FadeCount = 0;
    m_FadeDirty = 0;
    m_QuadsHidden = 0;
}

void DynamicDecal::MakeFadeMesh(int capacity) {
    m_FadeCapacity = capacity;
    // Assigns a new mesh without deleting the current one: Grow keeps the old pointer itself, and
    // Load deletes it first.
    m_FadeMesh = new zuMesh(kVertexFormat, capacity * 2, capacity * 4);
    std::vector<DecalVertex> vertices(size_t(capacity) * 4, DecalVertex{});
    std::vector<uint16_t> indices;
    for (int q = 0; q < capacity; ++q)
        for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(uint16_t(4 * q + k));
    m_FadeMesh->SetVertices(vertices.data(), 0);
    m_FadeMesh->SetIndices(indices.data(), 0);
    if (zuMeshSubset* subset = m_FadeMesh->GetSubset(0)) {
        // No triangle is drawn until AddQuad counts quads in.
        subset->m_NumTriangles = 0;
        zuRenderState* state = subset->m_RenderState;
        if (!m_FadeTexture.empty()) state->AddTextureFromFile(m_FadeTexture, true, 0, 0, 0, m_ClampU, m_ClampV, 1);
        state->alphaBlend = true;
        state->blendMode = 0;
        state->sortAlpha = true;
        state->noTransparentQueue = true;
    }
    m_FadeMesh->SetLighting(true);
    m_FadeMesh->SetZWrite(false);
    m_FadeMesh->SetRenderOrder(kRenderOrder);
}

bool DynamicDecal::IsCellShown(int cell) const {
    // A cell is shown exactly when its slot lies in the drawn range; a cell out of range counts as
    // hidden.
    return cell >= 0 && cell < int(m_Cells.size()) && m_Cells[size_t(cell)].slot < m_ShownCount;
}

unsigned char DynamicDecal::GetFadeAlpha(int quad) const {
    zuMeshSubset* subset = m_FadeMesh ? m_FadeMesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    if (!subset || !g || quad < 0 || quad >= m_FadeCapacity) return 0;
    auto* v = static_cast<const DecalVertex*>(g->LockVertices(subset->m_SysVertexHandle));
    // Alpha sits in the top byte of the diffuse colour.
    const unsigned char alpha = v ? (unsigned char)(v[quad * 4].diffuse >> 24) : 0;
    if (v) g->UnlockVertices(subset->m_SysVertexHandle);
    return alpha;
}

void DynamicDecal::AddQuad(int cell) {
    if (cell < 0 || cell >= CellCount() || cell >= int(m_Cells.size())) return;
    // A request to show any cell ends a HideAll, and the decal's alpha goes back to full first.
    if (m_QuadsHidden) {
        SetAlpha(1.0f);
        m_QuadsHidden = 0;
    }
    if (IsCellShown(cell)) return;
    // Only the first m_FadeCount entries are live; stale entries past them are ignored here and
    // dropped below.
    if (std::find(m_FadeCells.begin(), m_FadeCells.begin() + m_FadeCount, cell) != m_FadeCells.begin() + m_FadeCount)
        return;
    zuMeshSubset* base = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuMeshSubset* fade = m_FadeMesh ? m_FadeMesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    if (!base || !fade || !g) return;
    const auto* from = static_cast<const DecalVertex*>(g->LockVertices(base->m_SysVertexHandle));
    auto* to = static_cast<DecalVertex*>(g->LockVertices(fade->m_SysVertexHandle));
    if (from && to) {
        // The corners named by the quad's indices 0, 1, 2 and 5: a, b, a + 1, b + 1.
        const int row = cell / m_Width, column = cell % m_Width;
        // With m_Width 4 each vertex row holds 5 corners, so cell 6 (row 1, column 2) gives a = 7,
        // b = 12 and corners 7, 12, 8, 13.
        const int a = row * (m_Width + 1) + column, b = a + m_Width + 1;
        const int corners[4] = {a, b, a + 1, b + 1};
        for (int k = 0; k < 4; ++k) {
            to[m_FadeCount * 4 + k] = from[corners[k]];
            // White with zero alpha: the quad starts invisible and Update raises it.
            to[m_FadeCount * 4 + k].diffuse = 0x00FFFFFFu;
        }
    }
    if (to) g->UnlockVertices(fade->m_SysVertexHandle);
    if (from) g->UnlockVertices(base->m_SysVertexHandle);
    // Cuts off entries left past the live count so the new cell lands at index m_FadeCount.
    m_FadeCells.resize(size_t(m_FadeCount));
    m_FadeCells.push_back(cell);
    fade->m_NumTriangles += 2;
    ++m_FadeCount;
    m_FadeDirty = 1;
    // Growing as soon as the last slot fills keeps a free quad for the next call: the tenth quad
    // of ten makes the capacity twenty.
    if (m_FadeCount >= m_FadeCapacity) Grow();
}

void DynamicDecal::ShowQuad(int cell) {
    if (cell < 0 || cell >= int(m_Cells.size())) return;
    if (m_QuadsHidden) {
        SetAlpha(1.0f);
        m_QuadsHidden = 0;
    }
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    // An already shown cell skips the lock, but FlushIndices still runs and sends any indices left
    // pending.
    if (subset && g && m_Cells[size_t(cell)].slot >= m_ShownCount) {
        if (auto* indices = static_cast<uint16_t*>(g->LockIndices(subset->m_SysIndexHandle))) {
            ShowQuadIn(indices, cell);
            g->UnlockIndices(subset->m_SysIndexHandle);
        }
    }
    FlushIndices();
}

void DynamicDecal::ShowQuadIn(uint16_t* indices, int cell) {
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    CellRecord& record = m_Cells[size_t(cell)];
    if (!subset || record.slot < m_ShownCount) return;
    const int oldSlot = record.slot;
    // Swaps with the first hidden slot: with two cells shown and identity slots, showing cell 5
    // puts its indices at slot 2 and cell 2's at slot 5.
    for (int k = 0; k < 6; ++k) std::swap(indices[oldSlot * 6 + k], indices[m_ShownCount * 6 + k]);
    // The cell at the first hidden slot takes the shown cell's old slot.
    if (m_FirstHiddenCell >= 0 && m_FirstHiddenCell < int(m_Cells.size())) {
        m_Cells[size_t(m_FirstHiddenCell)].slot = oldSlot;
        m_SlotCells[size_t(oldSlot)] = m_FirstHiddenCell;
    }
    record.slot = m_ShownCount;
    m_SlotCells[size_t(m_ShownCount)] = cell;
    ++m_ShownCount;
    // Keeps m_FirstHiddenCell equal to the cell at slot m_ShownCount, or -1 once every cell is
    // shown.
    m_FirstHiddenCell = m_ShownCount < int(m_SlotCells.size()) ? m_SlotCells[size_t(m_ShownCount)] : -1;
    subset->m_NumTriangles += 2;
    m_FadeDirty = 1;
    // Only the system copy changed; FlushIndices sends it to the device.
    m_PendingIndices = true;
}

void DynamicDecal::HideAll() {
    // Slots keep their order and fading quads carry on; only the drawn range shrinks to zero, so
    // nothing needs uploading.
    if (zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr) subset->m_NumTriangles = 0;
    m_ShownCount = 0;
    m_FirstHiddenCell = m_SlotCells.empty() ? -1 : m_SlotCells[0];
    // Stops Update until AddQuad, ShowQuad or a Load clears it.
    m_QuadsHidden = 1;
}

void DynamicDecal::FlushIndices() {
    if (!m_PendingIndices) return;
    m_PendingIndices = false;
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    if (!subset || !g) return;
    const void* from = g->LockIndices(subset->m_SysIndexHandle);
    void* to = g->LockIndices(subset->m_IndexHandle);
    // Only the drawn range is copied: six indices per shown slot.
    if (from && to) std::memcpy(to, from, size_t(m_ShownCount) * 6 * sizeof(uint16_t));
    if (from && to) ++m_IndexUploads;
    if (to) g->UnlockIndices(subset->m_IndexHandle);
    if (from) g->UnlockIndices(subset->m_SysIndexHandle);
}

void DynamicDecal::Grow() {
    zuMesh* old = m_FadeMesh;
    const int oldCapacity = m_FadeCapacity;
    // m_FadeMesh takes the new mesh while old still points to the previous one, which is deleted
    // only after its vertices are copied.
    MakeFadeMesh(oldCapacity + kFadeGrowth);
    zuMeshSubset* from = old ? old->GetSubset(0) : nullptr;
    zuMeshSubset* to = m_FadeMesh->GetSubset(0);
    zuGraphicsManager* g = Graphics();
    if (from && to && g) {
        const void* src = g->LockVertices(from->m_SysVertexHandle);
        void* dst = g->LockVertices(to->m_SysVertexHandle);
        if (src && dst) std::memcpy(dst, src, size_t(oldCapacity) * 4 * sizeof(DecalVertex));
        if (dst) g->UnlockVertices(to->m_SysVertexHandle);
        if (src) g->UnlockVertices(from->m_SysVertexHandle);
        // The triangle count carries over so quads already fading keep drawing.
        to->m_NumTriangles = from->m_NumTriangles;
        CopyToDevice(to, m_FadeCapacity * 4);
    }
    delete old;
}

void DynamicDecal::Update(float dt) {
    // While hidden, neither the quick fade nor the fading quads advance.
    if (m_QuadsHidden) return;
    if (m_QuickFade) {
        // The decal's alpha drops by half per second: from 1.0 it passes zero after two seconds,
        // then the decal hides every cell and alpha resets to 1 for the next show.
        m_QuickFadeAlpha -= dt / 2.0f;
        if (m_QuickFadeAlpha < 0.0f) {
            m_QuickFade = 0;
            m_QuickFadeAlpha = 0.0f;
            SetAlpha(1.0f);
            HideAll();
        } else {
            SetAlpha(m_QuickFadeAlpha);
        }
    }
    if (m_FadeCount == 0) return;
    // A second or more wraps round: dt = 2 gives 254.
    const int step = int((unsigned)(int)(1.0f * dt * 255.0f) & 0xFFu);
    zuMeshSubset* fade = m_FadeMesh ? m_FadeMesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    if (!fade || !g) return;
    auto* v = static_cast<DecalVertex*>(g->LockVertices(fade->m_SysVertexHandle));
    if (!v) return;
    // Quads rise toward m_LastAlpha: with dt = 0.1 the step is 25, so a quad reaches a target of
    // 255 on the eleventh update. With a target of 0, every quad arrives at once.
    const int target = m_LastAlpha;
    std::vector<int> arrived;
    int q = 0;
    while (q < m_FadeCount) {
        bool below = false;
        for (int k = 0; k < 4; ++k) {
            DecalVertex& vertex = v[q * 4 + k];
            // Clamped at the target so a step never overshoots it.
            const int alpha = std::min(int(vertex.diffuse >> 24) + step, target);
            vertex.diffuse = (vertex.diffuse & 0x00FFFFFFu) | (unsigned)alpha << 24;
            if (alpha < target) below = true;
        }
        if (below) {
            ++q;
            continue;
        }
        const int cell = m_FadeCells[size_t(q)];
        if (m_FadeCount == 1) {
            m_FadeCount = 0;
            fade->m_NumTriangles = 0;
        } else {
            // Swap-remove: the last live quad's vertices and cell move into slot q.
            --m_FadeCount;
            for (int k = 0; k < 4; ++k) v[q * 4 + k] = v[m_FadeCount * 4 + k];
            fade->m_NumTriangles -= 2;
        }
        m_FadeCells[size_t(q)] = m_FadeCells[size_t(m_FadeCount)];
        arrived.push_back(cell);
        // q is examined again: it now holds the last quad.
    }
    // Trims the cell list to the live count.
    m_FadeCells.resize(size_t(m_FadeCount));
    g->UnlockVertices(fade->m_SysVertexHandle);
    // Shown after the fade mesh is let go: ShowQuad locks the base mesh.
    for (int cell : arrived) ShowQuad(cell);
    // Only the live quads are sent, because the triangle count covers only them.
    CopyToDevice(fade, m_FadeCount * 4);
}

void DynamicDecal::Render() {
    if (m_FadeDirty && m_FadeMesh) {
        // Sends the whole capacity after AddQuad or ShowQuadIn marked the fade mesh changed; the
        // fade mesh is drawn after the base mesh.
        CopyToDevice(m_FadeMesh->GetSubset(0), m_FadeCapacity * 4);
        m_FadeDirty = 0;
    }
    zuTerrainDecal::Render();
    if (m_FadeMesh) m_FadeMesh->Render(0);
}

void DynamicDecal::Load(TiXmlElement* element) {
    if (!element) return;
    zuTerrainDecal::Load(element);
    // Fade quads take the loaded texture.
    m_FadeTexture = m_Texture;
    BuildGeometry();
    // Everything is rebuilt from the loaded rectangle: cells reset, the fade mesh is remade at
    // kFadeGrowth, and all cells are hidden.
    ResetCells();
    delete m_FadeMesh;
    m_FadeMesh = nullptr;
    MakeFadeMesh(kFadeGrowth);
    HideAll();
    m_QuickFade = 0;
    m_QuickFadeAlpha = 0.0f;

    int total = 0;
    zuFileIO::ReadIntChild("iTotal", element, total);
    // Only the "iQuad" children there are, and only cells of this decal.
    std::vector<int> cells;
    TiXmlElement* quad = total > 0 ? element->FirstChildElement("iQuad") : nullptr;
    for (int i = 0; i < total && quad; ++i, quad = quad->NextSiblingElement("iQuad")) {
        int cell = -1;
        const char* text = quad->GetText();
        // Text that does not parse, or a cell outside this decal, is skipped.
        if (text && zu::TryLexicalCast(text, cell) && cell >= 0 && cell < int(m_Cells.size())) cells.push_back(cell);
    }
    // Shown at once, as ShowQuad would one by one, with the indices locked
    // and sent to the device once: a large decal loads in linear time.
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = Graphics();
    if (!cells.empty() && m_QuadsHidden) {
        SetAlpha(1.0f);
        m_QuadsHidden = 0;
    }
    if (!cells.empty() && subset && g) {
        if (auto* indices = static_cast<uint16_t*>(g->LockIndices(subset->m_SysIndexHandle))) {
            // Duplicates do no harm, because ShowQuadIn returns for a cell already shown.
            for (int cell : cells) ShowQuadIn(indices, cell);
            g->UnlockIndices(subset->m_SysIndexHandle);
        }
        FlushIndices();
    }
    bool flag = false;
    if (zuFileIO::ReadBoolChild("quickFade", element, flag)) m_QuickFade = flag;
    zuFileIO::ReadFloatChild("quickFadeAlpha", element, m_QuickFadeAlpha);
    if (zuFileIO::ReadBoolChild("quadsHidden", element, flag)) m_QuadsHidden = flag;
    m_LastAlpha = 0;
    int alpha = 0;
    // A saved 128 is passed as 128 / 255, about 0.5.
    if (zuFileIO::ReadIntChild("lastAlpha", element, alpha)) SetAlpha(float(alpha) / 255.0f);
    // A saved quadsHidden hides the cells just shown again, keeping their slot order.
    if (m_QuadsHidden) HideAll();
}

void DynamicDecal::Save(TiXmlElement* element) {
    if (!element) return;
    zuTerrainDecal::Save(element);
    // Counts shown and fading cells, matching the iQuad entries written below.
    zuFileIO::WriteIntElement(element, "iTotal", m_ShownCount + m_FadeCount);
    for (size_t i = 0; i < m_Cells.size(); ++i)
        if (m_Cells[i].slot < m_ShownCount) zuFileIO::WriteIntElement(element, "iQuad", int(i));
    // Fading cells are written as plain iQuad entries, so after Load they are shown at once and
    // their fade is lost.
    for (int q = 0; q < m_FadeCount; ++q) zuFileIO::WriteIntElement(element, "iQuad", m_FadeCells[size_t(q)]);
    zuFileIO::WriteBoolElement(element, "quickFade", m_QuickFade != 0);
    zuFileIO::WriteFloatElement(element, "quickFadeAlpha", m_QuickFadeAlpha);
    zuFileIO::WriteIntElement(element, "lastAlpha", m_LastAlpha);
    zuFileIO::WriteBoolElement(element, "quadsHidden", m_QuadsHidden != 0);
}
