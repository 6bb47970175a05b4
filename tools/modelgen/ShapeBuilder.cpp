// Simple low-poly parts.
#include "ShapeBuilder.h"

#include <cmath>

namespace {

// Componentwise difference a − b, used by Normal to build the two edge vectors.
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Takes the cross product of (b−a) and (c−a) and scales it to unit length, so the result points
// away from the side where a, b, c run counter-clockwise. For a=(0,0,0), b=(1,0,0), c=(0,1,0) it
// gives (0,0,1). A degenerate triangle has length 0 and returns the zero vector.
Vec3 Normal(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 u = Sub(b, a), v = Sub(c, a);
    Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f) n = {n.x / length, n.y / length, n.z / length};
    return n;
}

}  // namespace

// Vertices are never shared. Each triangle adds three positions, two texture coordinates per
// position and one face normal. Fill depends on these 3:6:1 ratios.
void ShapeBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c) {
    m_Positions.insert(m_Positions.end(), {a, b, c});
    m_TexCoords.insert(m_TexCoords.end(), {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f});
    m_FaceNormals.push_back(Normal(a, b, c));
}

// a, b, c, d counter-clockwise seen from outside.
void ShapeBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    // Splits along the a–c diagonal. Both halves keep the quad's winding, so they get the same
    // normal.
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// With lowHeight equal to the full height, yLow becomes y0 + s.y = y1, so the top is flat.
void ShapeBuilder::Box(Vec3 centre, Vec3 size) { Wedge(centre, size, size.y); }

void ShapeBuilder::Wedge(Vec3 c, Vec3 s, float lowHeight) {
    const float x0 = c.x - s.x / 2, x1 = c.x + s.x / 2;
    // yLow is measured up from the bottom face, not from the centre. For centre y 0.8, height 1.4
    // and lowHeight 0.9: y0=0.1, y1=1.5, yLow=1.0.
    const float y0 = c.y - s.y / 2, y1 = c.y + s.y / 2, yLow = y0 + lowHeight;
    const float z0 = c.z - s.z / 2, z1 = c.z + s.z / 2;
    // Top corners: the back edge (z1) at full height, the front (z0) lowered.
    Vec3 b00 = {x0, y0, z0}, b10 = {x1, y0, z0}, b11 = {x1, y0, z1}, b01 = {x0, y0, z1};
    Vec3 t00 = {x0, yLow, z0}, t10 = {x1, yLow, z0}, t11 = {x1, y1, z1}, t01 = {x0, y1, z1};
    // Six quads make twelve triangles, so every Box or Wedge adds exactly 36 vertices.
    Quad(b00, b10, b11, b01);  // bottom
    Quad(t00, t01, t11, t10);  // top
    Quad(b00, t00, t10, b10);  // front
    Quad(b11, t11, t01, b01);  // back
    Quad(b01, t01, t00, b00);  // left
    Quad(b10, t10, t11, b11);  // right
}

void ShapeBuilder::Cylinder(Vec3 base, float radius, float topRadius, float height, int sides, bool lying) {
    // Maps (along, a, b) to model space. Standing: along→y, a→x, b→z. Lying: along→x, a→y, b→z, so
    // the circle lies in the y–z plane.
    auto place = [&](float along, float a, float b) -> Vec3 {
        if (lying) return {base.x + along, base.y + a, base.z + b};
        return {base.x + a, base.y + along, base.z + b};
    };
    // The step is 2π/sides, about 0.628 for 10 sides. If sides is 0 or less, the loop adds
    // nothing.
    const float step = 6.2831853f / float(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * float(i), a1 = step * float(i + 1);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        Vec3 p0 = place(0, radius * c0, radius * s0), p1 = place(0, radius * c1, radius * s1);
        Vec3 q0 = place(height, topRadius * c0, topRadius * s0), q1 = place(height, topRadius * c1, topRadius * s1);
        // Each side adds a bottom-cap triangle. It then adds a side quad and a top-cap triangle,
        // which is 12 vertices per side, or for a cone a single triangle to the apex, which is 6.
        Vec3 bottom = place(0, 0, 0), top = place(height, 0, 0);
        Triangle(bottom, p0, p1);
        if (topRadius > 0.0f) {
            Quad(p1, p0, q0, q1);
            Triangle(top, q1, q0);
        } else {
            Triangle(p1, p0, top);
        }
    }
}

// Clears every mesh array first, so filling the same mesh again replaces its contents instead of
// appending.
void ShapeBuilder::Fill(QM_Mesh& mesh, int32_t materialRef) const {
    const int32_t count = VertexCount();
    mesh.m_NumVertices = count;
    mesh.m_NumFaces = count / 3;
    mesh.m_NumTexVertices = count;
    mesh.m_MaterialRef = materialRef;
    mesh.m_Vertices.clear();
    mesh.m_Faces.clear();
    mesh.m_TexVertices.clear();
    mesh.m_TexFaces.clear();
    mesh.m_Normals.clear();
    for (const Vec3& p : m_Positions) mesh.m_Vertices.insert(mesh.m_Vertices.end(), {p.x, p.y, p.z});
    // Each texture vertex is (u, v, 0), taken pairwise from m_TexCoords.
    for (int32_t i = 0; i < count; ++i)
        mesh.m_TexVertices.insert(mesh.m_TexVertices.end(),
                                  {m_TexCoords[size_t(i) * 2], m_TexCoords[size_t(i) * 2 + 1], 0.0f});
    for (int32_t f = 0; f < count / 3; ++f) {
        // Face f uses vertices 3f, 3f+1 and 3f+2, because no vertex is shared. The fourth entry is
        // always 0.
        mesh.m_Faces.insert(mesh.m_Faces.end(), {f * 3, f * 3 + 1, f * 3 + 2, 0});
        mesh.m_TexFaces.insert(mesh.m_TexFaces.end(), {f * 3, f * 3 + 1, f * 3 + 2});
        const Vec3 n = m_FaceNormals[size_t(f)];
        // Writes four copies of the face's normal, so m_Normals holds twelve floats per face.
        for (int k = 0; k < 4; ++k) mesh.m_Normals.insert(mesh.m_Normals.end(), {n.x, n.y, n.z});
    }
}
