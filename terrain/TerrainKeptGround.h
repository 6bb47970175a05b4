// What a layered terrain's patches were built from, so that a later terrain
// of the same map can take the patches over rather than build them again.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <memory>
#include <string>
#include <vector>

class zuGraphicsManager;
class zuTerrain;

struct zuGroundInputs {
    struct Layer {
        std::vector<unsigned char> mask;
        float invTexStretch = 1.0f;
        bool hardEdge = false;
        std::string texturePath;
    };
    // The manager whose pools hold the patches' geometry.
    const zuGraphicsManager* graphics = nullptr;
    int vertsX = 0, vertsZ = 0;
    float cellSize = 0.0f;
    bool vertexLight = false;
    bool opaque = false;
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;
    std::vector<Layer> layers;
};

// The inputs of the terrain as they are now, with the opaqueness its build found.
std::shared_ptr<const zuGroundInputs> DescribeGround(const zuTerrain& terrain, bool opaque);
