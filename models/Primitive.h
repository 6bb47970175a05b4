// Collision and trigger primitives made from a model file's primitive records.
#pragma once

#include <cstdint>
#include <string>

class zuPrimitive {
public:
    enum { TYPE_NONE = 0, TYPE_BOX = 1, TYPE_SPHERE = 2, TYPE_CYLINDER = 3, TYPE_TRIMESH = 5, TYPE_VERTBOX = 6 };

    zuPrimitive() = default;
    zuPrimitive(const zuPrimitive&) = delete;
    zuPrimitive& operator=(const zuPrimitive&) = delete;
    virtual ~zuPrimitive() = default;

    int32_t type = TYPE_NONE;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 0};  // x, y, z, w
    std::string name;
    uint8_t trigger = 0;
};

class zuBoxPrim : public zuPrimitive {
public:
    zuBoxPrim() { type = TYPE_BOX; }
    float width = 0, length = 0, height = 0;
};

class zuSpherePrim : public zuPrimitive {
public:
    zuSpherePrim() { type = TYPE_SPHERE; }
    float radius = 0;
};

class zuCylinderPrim : public zuPrimitive {
public:
    zuCylinderPrim() { type = TYPE_CYLINDER; }
    float radius = 0, height = 0;
};

class zuTriMeshPrim : public zuPrimitive {
public:
    zuTriMeshPrim() { type = TYPE_TRIMESH; }
    ~zuTriMeshPrim() override;
    // Box min and max over the vertices; nothing without vertices.
    void UpdateBounds();

    float* vertices = nullptr;     // vertexCount x 3
    int32_t vertexCount = 0;
    int32_t* faces = nullptr;      // faceCount x 3
    int32_t faceCount = 0;
    float* faceVectors = nullptr;  // faceCount x 3
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {0, 0, 0};
};

class QM_Primitive;

// The primitive a record describes, or null for the kinds that make none
// (planes and unknown types) and for records whose arrays are short.
zuPrimitive* zuMakePrimitive(const QM_Primitive& record);
