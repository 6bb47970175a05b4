// The layered ground kept across worlds: when a world goes, its terrain's
// patches are put back as built and left with the graphics manager; the next
// terrain built from the same heightmap, masks and textures (a saved game of
// the same site loaded again) takes them over instead of cutting every layer
// into triangles again.
#include "terrain/TerrainKeptGround.h"

#include "graphics/GraphicsManager.h"
#include "graphics/Image.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainLayer.h"
#include "terrain/TerrainQuad.h"

#include <cstring>

namespace {

const char* const kKeptGroundName = "terrain.layeredGround";

class KeptGround : public zuKeptGeometry {
public:
    ~KeptGround() override {
        if (!patches) return;
        for (int i = 0; i < patchesX * patchesZ; ++i) delete patches[i];
        delete[] patches;
    }

    zuTerrainQuad** patches = nullptr;
    int patchesX = 0, patchesZ = 0;
    std::shared_ptr<const zuGroundInputs> inputs;
};

std::vector<unsigned char> MaskBytes(const zuTerrainLayer* layer) {
    const zuImage* mask = layer ? layer->mask : nullptr;
    if (!mask || !mask->GetPixels()) return {};
    const unsigned char* pixels = mask->GetPixels();
    return std::vector<unsigned char>(pixels, pixels + size_t(mask->GetWidth()) * size_t(mask->GetHeight()));
}

// Bit for bit: a height that differs in its last bit builds other vertices.
bool SameVectors(const std::vector<D3DXVECTOR3>& kept, const D3DXVECTOR3* now, size_t count) {
    if (!now) return kept.empty();
    return kept.size() == count && std::memcmp(kept.data(), now, count * sizeof(D3DXVECTOR3)) == 0;
}

bool SameInputs(const zuGroundInputs& kept, const zuTerrain& terrain) {
    if (kept.vertsX != terrain.GetVertsX() || kept.vertsZ != terrain.GetVertsZ() ||
        kept.cellSize != terrain.GetCellSize() || kept.vertexLight != terrain.HasVertexLight())
        return false;
    const auto& layers = terrain.GetLayers();
    if (kept.layers.size() != layers.size()) return false;
    auto layer = layers.begin();
    for (const zuGroundInputs::Layer& k : kept.layers) {
        const zuTerrainLayer* l = *layer++;
        if (k.invTexStretch != l->invTexStretch || k.hardEdge != l->hardEdge || k.texturePath != l->texturePath)
            return false;
        const zuImage* mask = l->mask;
        const size_t count = mask && mask->GetPixels() ? size_t(mask->GetWidth()) * size_t(mask->GetHeight()) : 0;
        if (k.mask.size() != count || (count && std::memcmp(k.mask.data(), mask->GetPixels(), count) != 0))
            return false;
    }
    const size_t vertices = size_t(terrain.GetVertexCount());
    return SameVectors(kept.positions, terrain.GetPositions(), vertices) &&
           SameVectors(kept.normals, terrain.GetNormals(), vertices);
}

}  // namespace

std::shared_ptr<const zuGroundInputs> DescribeGround(const zuTerrain& terrain, bool opaque) {
    auto inputs = std::make_shared<zuGroundInputs>();
    inputs->graphics = zuGraphicsManager::GetInstance();
    inputs->vertsX = terrain.GetVertsX();
    inputs->vertsZ = terrain.GetVertsZ();
    inputs->cellSize = terrain.GetCellSize();
    inputs->vertexLight = terrain.HasVertexLight();
    inputs->opaque = opaque;
    const size_t vertices = size_t(terrain.GetVertexCount());
    if (const D3DXVECTOR3* p = terrain.GetPositions()) inputs->positions.assign(p, p + vertices);
    if (const D3DXVECTOR3* n = terrain.GetNormals()) inputs->normals.assign(n, n + vertices);
    for (const zuTerrainLayer* l : terrain.GetLayers())
        inputs->layers.push_back({MaskBytes(l), l->invTexStretch, l->hardEdge, l->texturePath});
    return inputs;
}

bool zuTerrain::TakeKeptGround() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g || !m_Positions) return false;
    // Taken in any case: a ground of another map is let go before this one
    // is built beside it.
    std::unique_ptr<zuKeptGeometry> kept = g->TakeKeptGeometry(kKeptGroundName);
    auto* ground = dynamic_cast<KeptGround*>(kept.get());
    if (!ground || !ground->patches || !ground->inputs || ground->inputs->graphics != g ||
        !SameInputs(*ground->inputs, *this))
        return false;
    DeletePatches();
    ComputePatchCounts();
    if (m_PatchesX != ground->patchesX || m_PatchesZ != ground->patchesZ) return false;
    m_Patches = ground->patches;
    ground->patches = nullptr;
    // What the last world's drawing left on them, as a new patch has it.
    for (int p = 0; p < m_PatchesX * m_PatchesZ; ++p) {
        zuTerrainQuad* patch = m_Patches[p];
        patch->distance = 0.0f;
        patch->stitchPending = true;
        patch->visible = true;
        patch->level = 0;
    }
    m_VisiblePatches.clear();
    m_GroundInputs = ground->inputs;
    m_OpaqueGround = m_GroundInputs->opaque;
    ComputeDefaultHeight();
    return true;
}

bool zuTerrain::KeepGround() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g || !m_Layered || !m_Patches || !m_GroundInputs || m_GroundInputs->graphics != g) return false;
    const std::shared_ptr<const zuGroundInputs> inputs = m_GroundInputs;
    if (inputs->vertsX != m_VertsX || inputs->vertsZ != m_VertsZ) return false;
    // Every vertex deformation wrote gets its built height and normal back.
    const std::vector<int32_t> writes = std::move(m_GroundWrites);
    m_GroundWrites.clear();
    for (const int32_t i : writes) {
        if (i < 0 || size_t(i) >= inputs->positions.size()) continue;
        const D3DXVECTOR3 normal = inputs->normals.empty() ? D3DXVECTOR3(0, 1, 0) : inputs->normals[size_t(i)];
        WritePatchVertex(i % m_VertsX, i / m_VertsX, inputs->positions[size_t(i)].y, normal);
    }
    auto kept = std::make_unique<KeptGround>();
    kept->patches = m_Patches;
    kept->patchesX = m_PatchesX;
    kept->patchesZ = m_PatchesZ;
    kept->inputs = inputs;
    m_Patches = nullptr;
    m_PatchesX = m_PatchesZ = 0;
    m_VisiblePatches.clear();
    m_GroundInputs.reset();
    g->KeepGeometry(kKeptGroundName, std::move(kept));
    return true;
}
