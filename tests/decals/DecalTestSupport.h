// A graphics manager on the null device and a small terrain of 2-unit cells
// for the decal tests.
#pragma once

#include "graphics/GraphicsManager.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// 33 x 33 vertices over 64 units: cells of 2 units; gentle slope so that
// heights tell vertices apart.
inline uint8_t DecalSlope(int c, int r) { return uint8_t(20 + c + 3 * r); }

class DecalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        WriteGreyTga(map, 33, 33, DecalSlope);
        terrain = std::make_unique<zuTerrain>();
        ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 64, 40, 64, true));
    }
    void TearDown() override {
        terrain.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // The system copy of a mesh's subset's vertices.
    std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV> Vertices(zuMesh* mesh, int subset = 0) {
        return Read(mesh->GetSubset(subset)->m_SysVertexHandle, mesh->GetSubset(subset)->m_NumVertices);
    }
    // The device copy, which is what gets drawn.
    std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV> DeviceVertices(zuMesh* mesh, int subset = 0) {
        return Read(mesh->GetSubset(subset)->m_VertexHandle, mesh->GetSubset(subset)->m_NumVertices);
    }
    std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV> Read(zuGeometryHandle handle, int count) {
        auto* v = static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(graphics->LockVertices(handle));
        std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV> out(v, v + count);
        graphics->UnlockVertices(handle);
        return out;
    }

    TempDir dir;
    std::string map = dir.File("m.tga");
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuTerrain> terrain;
};
