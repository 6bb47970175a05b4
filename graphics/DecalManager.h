// The per-frame decal pass: decal geometry grouped into batches by texture
// and world matrix, drawn with a projection pulled towards the camera.
#pragma once

#include "framework/Color.h"
#include "framework/Singleton.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <cstdint>

class zuTexture;
class zuRenderState;

struct zuDecalGeometry {
    D3DXVECTOR3* positions = nullptr;
    D3DXVECTOR3* normals = nullptr;
    D3DXVECTOR2* texCoords = nullptr;
    zuColor* colors = nullptr;
    uint16_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    bool additive = false;
};

class DecalManager : public zuSingleton<DecalManager> {
public:
    enum { MAX_TEXTURES = 16, MAX_MATRICES = 4, MAX_DECALS = 100, MAX_BATCHES = 40, MAX_BATCH_DECALS = 25 };

    struct Decal {
        zuDecalGeometry* geometry = nullptr;
        uint32_t firstVertex = 0;
        uint32_t firstIndex = 0;
    };
    struct Batch {
        int texture = 0;
        int matrix = 0;
        uint32_t vertexCount = 0;
        uint32_t triangleCount = 0;
        int decals[MAX_BATCH_DECALS] = {};
        int decalCount = 0;
    };

    DecalManager() = default;
    virtual ~DecalManager() = default;
    static DecalManager* GetInstance() { return GetSingleton(); }

    void Render();
    void Clear();
    void ApplyRenderState(const zuDecalGeometry& decal);
    // Writes the decal into the reserved batch room at its first vertex and index.
    void AddDecalGeometry(const zuDecalGeometry& decal, uint32_t firstVertex, uint32_t firstIndex, void* vertices,
                          uint16_t* indices);
    int GetBatchCount() const { return m_BatchCount; }

private:
    zuTexture* m_Textures[MAX_TEXTURES] = {};
    int m_TextureCount = 0;
    D3DXMATRIX m_Matrices[MAX_MATRICES];
    int m_MatrixCount = 0;
    Decal m_Decals[MAX_DECALS];
    int m_DecalCount = 0;
    Batch m_Batches[MAX_BATCHES];
    int m_BatchCount = 0;
    uint32_t m_VerticesUsed = 0;
    uint32_t m_IndicesUsed = 0;
};

// The render-state block every decal draws with.
extern zuRenderState g_DecalRenderState;

// The name of a device result code, for diagnostics.
const char* DxResultName(long result);
