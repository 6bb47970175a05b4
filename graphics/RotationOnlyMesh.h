// A procedural mesh drawn with the camera's rotation only (the view's
// translation removed), so it keeps its place around the eye: sky and clouds.
#pragma once

#include "models/Mesh.h"

class zuRotationOnlyMesh : public zuMesh {
public:
    zuRotationOnlyMesh(int32_t vertexLayout, int32_t triangleCount, int32_t vertexCount, int32_t subsetCount = 1)
        : zuMesh(vertexLayout, triangleCount, vertexCount, subsetCount, false) {}
    void Render(uint8_t flag) override;
};
