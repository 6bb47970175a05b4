/*
 * Owns one layer's mask image and deletes it with the layer, reads a vertex's coverage byte with
 * bounds checks, and keeps invTexStretch in step with texStretch (0 when the stretch is 0).
 */
#include "terrain/TerrainLayer.h"

#include "graphics/Image.h"

zuTerrainLayer::~zuTerrainLayer() { delete mask; }

unsigned char zuTerrainLayer::MaskValue(int vertexIndex) const {
    if (!mask || !mask->GetPixels() || vertexIndex < 0) return 0;
    const size_t count = size_t(mask->GetWidth()) * size_t(mask->GetHeight());
    return size_t(vertexIndex) < count ? mask->GetPixels()[vertexIndex] : 0;
}

void zuTerrainLayer::SetStretch(float stretch) {
    texStretch = stretch;
    invTexStretch = stretch != 0.0f ? 1.0f / stretch : 0.0f;
}
