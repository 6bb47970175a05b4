// Builds simple low-poly parts (boxes, wedges, cylinders) into model records.
#pragma once

#include "models/format/QM_GeoObject.h"

#include <cstdint>
#include <vector>

struct Vec3 {
    float x, y, z;
};

// Triangles with flat normals, collected into one mesh.
class ShapeBuilder {
public:
    // An axis-aligned box from its centre and full size.
    void Box(Vec3 centre, Vec3 size);
    // A box whose top face slopes: the top at -z is lowered to lowHeight.
    void Wedge(Vec3 centre, Vec3 size, float lowHeight);
    // A cylinder standing on its base centre, along y (or along x when
    // lying is set); topRadius 0 gives a cone.
    void Cylinder(Vec3 base, float radius, float topRadius, float height, int sides, bool lying = false);

    // The mesh of the collected triangles; every position index is also the
    // index of its vertex, so skin weights can name them.
    void Fill(QM_Mesh& mesh, int32_t materialRef) const;
    int32_t VertexCount() const { return int32_t(m_Positions.size()); }

private:
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);
    void Triangle(Vec3 a, Vec3 b, Vec3 c);

    std::vector<Vec3> m_Positions;
    std::vector<float> m_TexCoords;  // u, v per position
    std::vector<Vec3> m_FaceNormals;
};
