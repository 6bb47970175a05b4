// Segments against the triangles of a mesh, in the mesh's own coordinates.
#include "framework/Line.h"
#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/CollideInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The fixture starts a graphics manager with null handles and builds one mesh with two stacked
// squares.
class RayMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // Two unit squares facing up, at heights 0 and 2, in one subset.
        const float v[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 2, 0, 1, 2, 0, 0, 2, 1, 1, 2, 1};
        // Two triangles per square: indices 0 to 3 make the lower square, 4 to 7 the upper.
        const uint16_t i[] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
        mesh = std::make_unique<zuMesh>(0x002, 4, 8);
        mesh->SetVertices(v, 0);
        mesh->SetIndices(i, 0);
    }
    void TearDown() override {
        // The mesh is released before the graphics manager, the reverse of the order they were
        // created in.
        mesh.reset();
        graphics.reset();
    }
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuMesh> mesh;
};

TEST_F(RayMeshTest, TheNearestTriangleWinsFromEitherSide) {
    zuCollideInfo hit;
    // Going down from y = 5, the upper square at y = 2 is met first. The normal's sign depends on
    // which side was hit, so only its size is checked.
    ASSERT_TRUE(RayIntersectMesh(mesh.get(), SLine(0.25f, 5, 0.5f, 0.25f, -5, 0.5f), &hit));
    EXPECT_FLOAT_EQ(hit.point.y, 2.0f);
    EXPECT_FLOAT_EQ(std::fabs(hit.normal.y), 1.0f);
    ASSERT_TRUE(RayIntersectMesh(mesh.get(), SLine(0.75f, -5, 0.5f, 0.75f, 5, 0.5f), &hit));
    // Going up from y = -5, the lower square at y = 0 is met first.
    EXPECT_FLOAT_EQ(hit.point.y, 0.0f);
}

TEST_F(RayMeshTest, MissesBesideInThePlaneOrEndingOnIt) {
    // At x = 1.5 the segment passes beside both squares, which span x 0..1.
    EXPECT_FALSE(RayIntersectMesh(mesh.get(), SLine(1.5f, 5, 0.5f, 1.5f, -5, 0.5f), nullptr));
    EXPECT_FALSE(RayIntersectMesh(mesh.get(), SLine(-1, 0, 0.5f, 2, 0, 0.5f), nullptr));
    // The segment ends exactly on the upper square and is not a hit.
    EXPECT_FALSE(RayIntersectMesh(mesh.get(), SLine(0.5f, 5, 0.5f, 0.5f, 2, 0.5f), nullptr));
    EXPECT_FALSE(RayIntersectMesh(nullptr, SLine(0, 1, 0, 0, -1, 0), nullptr));
}

}  // namespace
