/*
 * Turns one primitive record from a model file into a box, sphere, cylinder or triangle-mesh
 * primitive, copying its placement, sizes and name, and gives triangle meshes their bounds. The
 * caller owns the result; a triangle mesh frees its own arrays when deleted.
 */
#include "models/Primitive.h"

#include "models/format/QM_Primitive.h"

#include <cmath>
#include <cstring>

zuTriMeshPrim::~zuTriMeshPrim() {
    delete[] vertices;
    delete[] faces;
    delete[] faceVectors;
}

void zuTriMeshPrim::UpdateBounds() {
    // Bounds are seeded from the first vertex, so with no vertices they keep what they held, zero
    // for a fresh primitive.
    if (!vertices || vertexCount <= 0) return;
    for (int i = 0; i < 3; ++i) boxMin[i] = boxMax[i] = vertices[i];
    for (int32_t v = 1; v < vertexCount; ++v) {
        for (int i = 0; i < 3; ++i) {
            const float c = vertices[v * 3 + i];
            if (c < boxMin[i]) boxMin[i] = c;
            if (c > boxMax[i]) boxMax[i] = c;
        }
    }
}

namespace {

std::string RecordName(const QM_Primitive& record) {
    const char* name = record.GetName();
    return name ? name : "";
}

void CopyOffset(const QM_Primitive& record, zuPrimitive& prim) {
    // Only as many components as the record holds are copied; the rest keep their defaults.
    for (size_t i = 0; i < 3 && i < record.m_Offset.size(); ++i) prim.position[i] = record.m_Offset[i];
}

void CopyRotation(const QM_Primitive& record, zuPrimitive& prim) {
    for (size_t i = 0; i < 4 && i < record.m_Rotation.size(); ++i) prim.rotation[i] = record.m_Rotation[i];
}

}  // namespace

zuPrimitive* zuMakePrimitive(const QM_Primitive& record) {
    switch (record.m_PrimType) {
    case QM_Primitive::TYPE_BOX: {
        auto* box = new zuBoxPrim;
        CopyOffset(record, *box);
        CopyRotation(record, *box);
        // Width and height are kept as magnitudes while length keeps its sign; the vertex-box pass
        // takes the magnitude of length itself.
        box->width = std::fabs(record.m_Width);
        box->length = record.m_Length;
        box->height = std::fabs(record.m_Height);
        box->name = RecordName(record);
        // The 13-character prefix can only match a longer-than-12 name: "PRIM_VERTBOX_A" (14
        // characters) becomes a vertex box, yet stays a zuBoxPrim, which the mesh's vertex-box
        // pass relies on when it casts it back.
        if (box->name.size() > 12) {
            if (box->name.compare(0, 13, "PRIM_VERTBOX_") == 0) box->type = zuPrimitive::TYPE_VERTBOX;
            else if (box->name.compare(0, 13, "PRIM_TRIGGER_") == 0) box->trigger = 1;
        }
        return box;
    }
    case QM_Primitive::TYPE_SPHERE: {
        auto* sphere = new zuSpherePrim;
        sphere->radius = record.m_Radius;
        CopyOffset(record, *sphere);
        sphere->name = RecordName(record);
        return sphere;
    }
    case QM_Primitive::TYPE_CYLINDER: {
        auto* cylinder = new zuCylinderPrim;
        cylinder->radius = record.m_Radius;
        cylinder->height = std::fabs(record.m_Height);
        CopyOffset(record, *cylinder);
        CopyRotation(record, *cylinder);
        cylinder->name = RecordName(record);
        return cylinder;
    }
    case QM_Primitive::TYPE_TRIMESH: {
        // The record stores four integers per face and the primitive three: with f = 2 the record
        // must hold at least 8, and entries 0 to 2 and 4 to 6 are copied, the fourth of each face
        // dropped. Vertices and face vectors are three floats each.
        const int64_t v = record.m_NumMeshVertices, f = record.m_NumMeshFaces;
        // A record built in memory may disagree with its counts.
        if (v < 0 || f < 0 || int64_t(record.m_MeshVertices.size()) < v * 3 ||
            int64_t(record.m_MeshFaces.size()) < f * 4 || int64_t(record.m_FaceVectors.size()) < f * 3)
            return nullptr;
        auto* mesh = new zuTriMeshPrim;
        mesh->vertexCount = int32_t(v);
        mesh->faceCount = int32_t(f);
        mesh->name = RecordName(record);
        mesh->vertices = new float[size_t(v) * 3];
        if (v) std::memcpy(mesh->vertices, record.m_MeshVertices.data(), size_t(v) * 3 * sizeof(float));
        mesh->faces = new int32_t[size_t(f) * 3];
        for (int64_t i = 0; i < f; ++i)
            for (int c = 0; c < 3; ++c) mesh->faces[i * 3 + c] = record.m_MeshFaces[size_t(i * 4 + c)];
        mesh->faceVectors = new float[size_t(f) * 3];
        if (f) std::memcpy(mesh->faceVectors, record.m_FaceVectors.data(), size_t(f) * 3 * sizeof(float));
        mesh->UpdateBounds();
        return mesh;
    }
    default:
        return nullptr;
    }
}
