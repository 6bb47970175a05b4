// One texture layer of a layered terrain: a tile texture and an 8-bit mask
// with one coverage byte per terrain vertex.
#pragma once

#include <string>

class zuImage;

class zuTerrainLayer {
public:
    zuTerrainLayer() = default;
    zuTerrainLayer(const zuTerrainLayer&) = delete;
    zuTerrainLayer& operator=(const zuTerrainLayer&) = delete;
    virtual ~zuTerrainLayer();

    // The mask byte of a vertex (row-major), 0 when the mask is too small.
    unsigned char MaskValue(int vertexIndex) const;
    void SetStretch(float stretch);

    zuImage* mask = nullptr;  // owned
    std::string maskPath;
    std::string texturePath;
    float texStretch = 1.0f;
    float invTexStretch = 1.0f;
    bool hardEdge = false;
};
