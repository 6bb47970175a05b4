/*
 * Tests zuMesh's loading, building, bounds and drawing rules inside the Runtime fixture. Meshes
 * come either from a model file written with TestModelFile or straight from vertex and index
 * arrays given to SetVertices and SetIndices. The tests then read subsets, render states and the
 * system-memory vertex and index buffers back through zuGraphicsManager locks. OpenMesh exposes
 * the protected FillSubset and SetupMaterial so they can be fed hand-made QM records. Meshes made
 * with new take an AddRef before use and end with Release.
 */
#include "graphics/DrawQueues.h"
#include "graphics/Effect.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/Primitive.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "tests/models/RuntimeTestSupport.h"

#include <cmath>
#include <fstream>

namespace {

// A subclass that only widens access: it makes FillSubset and SetupMaterial callable and adds
// Indices, which copies a subset's system-memory index buffer.
class OpenMesh : public zuMesh {
public:
    using zuMesh::FillSubset;
    using zuMesh::SetupMaterial;
    std::vector<uint16_t> Indices(int32_t subset) {
        zuMeshSubset* s = GetSubset(subset);
        auto* g = zuGraphicsManager::GetInstance();
        // The buffer is locked, m_NumIndices 16-bit values are copied out, and it is unlocked
        // before returning so it is not left locked.
        const uint16_t* data = static_cast<const uint16_t*>(g->LockIndices(s->m_SysIndexHandle));
        std::vector<uint16_t> out(data, data + s->m_NumIndices);
        g->UnlockIndices(s->m_SysIndexHandle);
        return out;
    }
};

// Collects the first three floats of each vertex, stepping by the buffer's stride, so it works for
// any format whose position comes first. With stride 24, vertex 2 starts at byte 48.
std::vector<float> Positions(zuMeshSubset* s) {
    auto* g = zuGraphicsManager::GetInstance();
    const uint8_t* data = static_cast<const uint8_t*>(g->LockVertices(s->m_SysVertexHandle));
    const UINT stride = g->GetVertexStride(s->m_SysVertexHandle);
    std::vector<float> out;
    for (int32_t v = 0; v < s->m_NumVertices; ++v) {
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        out.insert(out.end(), {p[0], p[1], p[2]});
    }
    g->UnlockVertices(s->m_SysVertexHandle);
    return out;
}

using Mesh = Runtime;

// Slot 0 gets the triangle with id 0 and slot 2 the other three, with id 2 joining 3 and 7. The
// expected names show the number counts the subsets made, 1 and 2, not the slots 0 and 2.
TEST_F(Mesh, SubsetsFollowSlotOrderAndAreNumbered) {
    TestModelFile file;
    QM_Material* multi = file.Material();
    for (int i = 0; i < 3; ++i) multi->m_SubMaterials.Add(new QM_Material);
    // Ids 0, 2, 3 and 7 with three sub-materials: 3 and 7 belong to the
    // last slot; slot 1 has no faces and makes no subset.
    file.Geo("Hull", Triangles(4), 0, {7, 0, 3, 2});
    ASSERT_TRUE(file.Write("hull.qmf"));
    zuMesh* mesh = new zuMesh("hull.qmf");
    mesh->AddRef();
    ASSERT_EQ(mesh->GetSubsetCount(), 2);
    EXPECT_EQ(mesh->GetSubset(0)->m_Name, "Hull submaterial 1");
    EXPECT_EQ(mesh->GetSubset(0)->m_NumTriangles, 1);
    EXPECT_EQ(mesh->GetSubset(1)->m_Name, "Hull submaterial 2");
    EXPECT_EQ(mesh->GetSubset(1)->m_NumTriangles, 3);
    // FindSubset matches names case by case, so the lowercase spelling finds nothing.
    EXPECT_EQ(mesh->FindSubset("Hull submaterial 2"), mesh->GetSubset(1));
    EXPECT_EQ(mesh->FindSubset("hull submaterial 2"), nullptr);
    // Indices outside 0 to count minus 1, on either side, give null.
    EXPECT_EQ(mesh->GetSubset(-1), nullptr);
    EXPECT_EQ(mesh->GetSubset(2), nullptr);
    // Only the faces' own corners: three separate triangles give 9 vertices.
    EXPECT_EQ(mesh->GetSubset(1)->m_NumVertices, 9);
    mesh->Release();
}

// The vertices used by the list {5, 9, 7} are renumbered in ascending source order: 5 to 0, 7 to 1
// and 9 to 2. The indices therefore become {0, 2, 1}, the positions come out as x = 5, 7, 9, and
// m_SourceIndices keep the stream sources 105, 107 and 109.
TEST_F(Mesh, StreamVerticesAreRenumberedInAscendingOrder) {
    QM_GeoObject geo;
    QM_Mesh& m = geo.m_Mesh;
    m.m_StreamVertexCount = 10;
    for (int i = 0; i < 10; ++i) {
        m.m_StreamPositions.insert(m.m_StreamPositions.end(), {float(i), 0.0f, 0.0f});
        m.m_StreamNormals.insert(m.m_StreamNormals.end(), {0.0f, 1.0f, 0.0f});
        m.m_StreamSource.push_back(100 + i);
    }
    OpenMesh mesh;
    mesh.AddRef();
    std::vector<uint16_t> list = {5, 9, 7};
    // The subset is allocated here and handed over; afterwards the mesh has exactly one subset,
    // the one filled.
    mesh.FillSubset(new zuMeshSubset, &geo, 0x12, list);
    ASSERT_EQ(mesh.GetSubsetCount(), 1);
    zuMeshSubset* s = mesh.GetSubset(0);
    EXPECT_EQ(s->m_NumVertices, 3);
    EXPECT_EQ(s->m_MinIndex, 0);
    EXPECT_EQ(mesh.Indices(0), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(Positions(s), (std::vector<float>{5, 0, 0, 7, 0, 0, 9, 0, 0}));
    ASSERT_NE(s->m_SourceIndices, nullptr);
    EXPECT_EQ(s->m_SourceIndices[0], 105);
    EXPECT_EQ(s->m_SourceIndices[1], 107);
    EXPECT_EQ(s->m_SourceIndices[2], 109);
}

TEST_F(Mesh, TransparencyGivesAlphaBlendingAndSorting) {
    struct Case {
        float transparency;
        bool diffuseMap;
        int opacityEnable;  // -1: no opacity map
        float alpha, red;
        bool blend, sort;
    } cases[] = {
        {0.25f, false, -1, 0.75f, 0.5f, true, true},
        {0.25f, true, -1, 0.75f, 1.0f, true, true},
        {0.0f, false, 1, 1.0f, 0.5f, true, false},
        {0.5f, false, 1, 0.5f, 0.5f, true, true},
        {0.0f, false, -1, 1.0f, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        QM_Material material;
        material.m_Diffuse = 0xFF000080u;  // red 128/255 in the lowest byte
        material.m_Transparency = c.transparency;
        if (c.diffuseMap) {
            // The diffuse map names a file that does not exist, yet the second row still expects
            // full red, so the map's presence alone decides it.
            auto* t = new QM_Texture;
            t->m_MapSlot = 1;
            t->m_Bitmap = std::string("missing.tga") + '\0';
            material.m_Textures.Add(t);
        }
        if (c.opacityEnable >= 0) {
            auto* t = new QM_Texture;
            // Slot 6 is the opacity map; opacityEnable sets its m_ColorMapEnable.
            t->m_MapSlot = 6;
            t->m_ColorMapEnable = c.opacityEnable;
            material.m_Textures.Add(t);
        }
        QM_GeoObject geo;
        OpenMesh mesh;
        mesh.AddRef();
        zuMeshSubset subset;
        mesh.SetupMaterial(&subset, &material, &geo, "maps\\", true);
        const zuRenderState* state = subset.GetRenderState();
        EXPECT_NEAR(state->GetDiffuse().a, c.alpha, 1e-6) << c.transparency;
        // Red gets a looser tolerance because 128/255 is about 0.502, not 0.5.
        EXPECT_NEAR(state->GetDiffuse().r, c.red, 0.01) << c.transparency;
        EXPECT_EQ(state->alphaBlend, c.blend) << c.transparency;
        EXPECT_EQ(state->sortAlpha, c.sort) << c.transparency;
    }
}

// With colour vertices present, m_ShadeVerts 1 turns lighting on, and 0 uses vertex colour as
// ambient instead. In both cases the material's ambient 0xFF0000FF is ignored, and the subset's
// ambient red stays equal to a default render state's.
TEST_F(Mesh, VertexColoursAndShadeVertsDecideLighting) {
    for (int shade : {0, 1}) {
        QM_Material material;
        material.m_Ambient = 0xFF0000FFu;
        QM_GeoObject geo;
        geo.m_Mesh.m_NumColorVertices = 3;
        geo.m_ShadeVerts = uint8_t(shade);
        OpenMesh mesh;
        mesh.AddRef();
        zuMeshSubset subset;
        mesh.SetupMaterial(&subset, &material, &geo, "", true);
        EXPECT_EQ(subset.GetRenderState()->lighting, shade == 1);
        EXPECT_EQ(subset.GetRenderState()->vertexColorAmbient, shade == 0);
        // No ambient colour from the material with vertex colours.
        EXPECT_EQ(subset.GetRenderState()->GetMaterial().Ambient.r, zuRenderState().GetMaterial().Ambient.r);
    }
}

// PRIM_VERTBOX_ is 13 characters, so a name of exactly that prefix already makes a vertex box,
// while PRIM_VERTBOX, one character short, stays a plain box. A PRIM_TRIGGER_ name sets trigger on
// a box but not on a sphere.
TEST_F(Mesh, VertexBoxNamesNeedThirteenCharacters) {
    struct Case {
        const char* name;
        int32_t recordType;
        int32_t type;
        uint8_t trigger;
    } cases[] = {
        {"PRIM_VERTBOX_", QM_Primitive::TYPE_BOX, zuPrimitive::TYPE_VERTBOX, 0},
        {"PRIM_VERTBOX_dirt", QM_Primitive::TYPE_BOX, zuPrimitive::TYPE_VERTBOX, 0},
        {"PRIM_VERTBOX", QM_Primitive::TYPE_BOX, zuPrimitive::TYPE_BOX, 0},
        {"PRIM_TRIGGER_door", QM_Primitive::TYPE_BOX, zuPrimitive::TYPE_BOX, 1},
        {"PRIM_TRIGGER_door", QM_Primitive::TYPE_SPHERE, zuPrimitive::TYPE_SPHERE, 0},
    };
    for (const Case& c : cases) {
        QM_Primitive record;
        record.SetName(c.name);
        record.m_PrimType = c.recordType;
        // With negative sizes, the box's width comes back positive while its length keeps its
        // sign.
        record.m_Width = -2.0f;
        record.m_Length = -3.0f;
        std::unique_ptr<zuPrimitive> p(zuMakePrimitive(record));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->type, c.type) << c.name;
        EXPECT_EQ(p->trigger, c.trigger) << c.name;
        if (c.recordType == QM_Primitive::TYPE_BOX) {
            EXPECT_EQ(static_cast<zuBoxPrim*>(p.get())->width, 2.0f);
            EXPECT_EQ(static_cast<zuBoxPrim*>(p.get())->length, -3.0f);
        }
    }
    // A record of type 3 makes no primitive, and null is returned.
    QM_Primitive plane;
    plane.m_PrimType = 3;
    EXPECT_EQ(zuMakePrimitive(plane), nullptr);
}

TEST_F(Mesh, VertexBoxCutsTheTrianglesReachingIntoIt) {
    // One triangle with one corner at (0.5, 1, 0.5): inside a box of width
    // 2, height 2 and length 3 at the origin (the box's depth runs along +Y).
    zuMesh* mesh = new zuMesh(0x152, 2, 6, 1, false);
    mesh->AddRef();
    VERTEX_WORLDPOS_NORM_DIFFUSE_UV v[6] = {};
    // The first triangle has a corner inside the box; the second, spanning x from 10 to 12, lies
    // far outside it.
    const float corners[6][3] = {{0.5f, 1, 0.5f}, {5, 0, 0}, {5, 0, 5}, {10, 0, 0}, {12, 0, 0}, {10, 0, 2}};
    for (int i = 0; i < 6; ++i) {
        v[i].x = corners[i][0];
        v[i].y = corners[i][1];
        v[i].z = corners[i][2];
        v[i].ny = 1;
        v[i].diffuse = 0xFF112233u;
    }
    const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    mesh->SetVertices(v, 0);
    mesh->SetIndices(indices, 0);
    // Two boxes share one name, and the cut is still found by that name.
    for (const char* name : {"PRIM_VERTBOX_dirt", "PRIM_VERTBOX_dirt"}) {
        auto* box = new zuBoxPrim;
        box->type = zuPrimitive::TYPE_VERTBOX;
        box->name = name;
        box->rotation[3] = 1;
        box->width = 2;
        box->height = 2;
        box->length = 3;
        mesh->AddPrimitive(box);
    }
    mesh->BuildVertexBoxes();
    zuSubsetPtr cut = mesh->FindVertexBox("PRIM_VERTBOX_dirt");
    ASSERT_TRUE(cut);
    // FindVertexBox matches case, so the uppercase name finds nothing.
    EXPECT_FALSE(mesh->FindVertexBox("PRIM_VERTBOX_DIRT"));
    EXPECT_EQ(cut->m_NumTriangles, 1);
    auto* g = zuGraphicsManager::GetInstance();
    // 338 is 0x152, D3DFVF_XYZ plus D3DFVF_NORMAL, D3DFVF_DIFFUSE and D3DFVF_TEX1, the format the
    // mesh was built with.
    EXPECT_EQ(g->GetVertexFormat(cut->m_SysVertexHandle), 338u);
    const auto* out = static_cast<const VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(g->LockVertices(cut->m_SysVertexHandle));
    // The cut recolours its vertices, replacing the source colour 0xFF112233. The corner inside
    // the box becomes opaque white, and the two outside become white with zero alpha.
    EXPECT_EQ(out[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(out[1].diffuse, 0x00FFFFFFu);
    EXPECT_EQ(out[2].diffuse, 0x00FFFFFFu);
    g->UnlockVertices(cut->m_SysVertexHandle);
    EXPECT_EQ(mesh->GetSubsetCount(), 1);  // not drawn with the mesh
    mesh->Release();
}

// A file that is not there gives an empty mesh with no name, no subsets, zero radius and no
// message box. A file that exists but cannot be parsed gives an empty mesh and exactly one message
// box naming it.
TEST_F(Mesh, MissingFileGivesAnEmptyMesh) {
    zuMesh* mesh = new zuMesh("nowhere/none.qmf");
    mesh->AddRef();
    EXPECT_EQ(mesh->GetFileName(), "");
    EXPECT_EQ(mesh->GetSubsetCount(), 0);
    EXPECT_EQ(mesh->GetRadius(), 0.0f);
    EXPECT_TRUE(messages.boxes.empty());
    mesh->Release();
    WriteFileText("broken.qmf", "not a model");
    mesh = new zuMesh("broken.qmf");
    mesh->AddRef();
    EXPECT_EQ(mesh->GetSubsetCount(), 0);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0], "DIR Uruzod: Failed to load mesh broken.qmf");
    mesh->Release();
}

// With the last constructor argument true, all three subsets share one vertex buffer handle. Each
// still keeps its own index buffer handle, with six indices and the name RAW.
TEST_F(Mesh, ProceduralSubsetsShareVertices) {
    zuMesh* mesh = new zuMesh(0x142, 2, 4, 3, true);
    mesh->AddRef();
    ASSERT_EQ(mesh->GetSubsetCount(), 3);
    const zuMeshSubset* first = mesh->GetSubset(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh->GetSubset(i)->m_VertexHandle, first->m_VertexHandle);
        EXPECT_EQ(mesh->GetSubset(i)->m_Name, "RAW");
        EXPECT_EQ(mesh->GetSubset(i)->m_NumIndices, 6);
    }
    EXPECT_NE(mesh->GetSubset(1)->m_IndexHandle, first->m_IndexHandle);
    mesh->Release();
}

TEST_F(Mesh, BoundsUseTheFarthestVertexAndAnUnscaledRadius) {
    zuMesh* mesh = new zuMesh(0x12, 1, 4, 1, false);
    mesh->AddRef();
    // Points on a sphere of radius 2 around the origin.
    const float v[4][6] = {{2, 0, 0, 0, 1, 0}, {-2, 0, 0, 0, 1, 0}, {0, 2, 0, 0, 1, 0}, {0, -2, 0, 0, 1, 0}};
    mesh->SetVertices(v, 0);
    // Bounds are computed from the vertex data just set; the farthest points lie 2 from the
    // origin.
    mesh->UpdateBoundsFromSubsets();
    EXPECT_FLOAT_EQ(mesh->GetRadius(), 2.0f);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    zuBoundingVolume volume;
    // Scaling by 2 doubles the box to plus or minus 4, but the radius stays at the unscaled 2.
    mesh->TransformBounds(volume, scale);
    EXPECT_FLOAT_EQ(volume.max[0], 4.0f);
    EXPECT_FLOAT_EQ(volume.min[1], -4.0f);
    EXPECT_FLOAT_EQ(volume.radius, 2.0f);
    EXPECT_FLOAT_EQ(volume.corners[1][1], 4.0f);  // (min x, max y, min z)
    mesh->Release();
}

// Subset 0 is blended and sorted, so it goes to the transparent queue; subset 1 is hidden and
// queues nothing. After subset 0 loses its triangles, a second Render adds nothing, so the count
// stays at 1.
TEST_F(Mesh, SortedTransparentSubsetsAreQueuedAndEmptyOnesSkipped) {
    zuMesh* mesh = new zuMesh(0x12, 1, 3, 2, false);
    mesh->AddRef();
    mesh->GetSubset(0)->GetRenderState()->alphaBlend = true;
    mesh->GetSubset(0)->GetRenderState()->sortAlpha = true;
    mesh->GetSubset(1)->m_Hidden = 1;
    zuResetDrawQueueCounts();
    mesh->Render(0);
    EXPECT_EQ(zuQueuedTransparentCount(), 1);
    mesh->GetSubset(0)->m_NumTriangles = 0;
    mesh->Render(0);
    EXPECT_EQ(zuQueuedTransparentCount(), 1);
    mesh->Release();
}

// TTwo has two passes and TOne one. Each draw through the effect brackets its passes in one Begin
// and End pair and draws once per pass. The subset without its effect draws once and makes no
// effect calls.
TEST_F(Mesh, EffectSubsetDrawsThroughItsTechniquesPasses) {
    std::ofstream(dir.File("plane.fx")) << "technique TTwo\npass\nvertex\nvoid main() { gl_Position = ftransform(); }\n"
                                           "fragment\nvoid main() { gl_FragColor = vec4(1.0); }\n"
                                           "pass\nvertex\nvoid main() { gl_Position = ftransform(); }\n"
                                           "fragment\nvoid main() { gl_FragColor = vec4(0.5); }\n"
                                           "technique TOne\npass\nvertex\nvoid main() { gl_Position = ftransform(); }\n"
                                           "fragment\nvoid main() { gl_FragColor = vec4(0.0); }\n";
    zuMesh* mesh = new zuMesh(0x12, 1, 3, 1, false);
    mesh->AddRef();
    const float v[3][6] = {{0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 0}};
    const uint16_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(v, 0);
    mesh->SetIndices(triangle, 0);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    zuEffect* effect = graphics->CreateEffectFromFile("plane.fx");
    ASSERT_NE(effect, nullptr);
    ID3DXEffect* fx = effect->GetEffect();
    zuMeshSubset* subset = mesh->GetSubset(0);
    // Lighting reaches the device only through the render state.
    zuGraphicsManager::SetRenderState(D3DRS_LIGHTING, TRUE);
    subset->GetRenderState()->lighting = false;
    subset->m_Effect = effect;
    subset->m_VertexDeclaration = declaration;
    DWORD lighting = 0;

    struct Case {
        const char* technique;  // null: the subset without its effect
        size_t draws;
        UINT passes;
    } cases[] = {{"TTwo", 2, 2}, {"TOne", 1, 1}, {nullptr, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technique ? c.technique : "render state");
        if (c.technique) ASSERT_EQ(fx->SetTechnique(c.technique), D3D_OK);
        else subset->m_Effect = nullptr;
        // Taken as a copy so the counts from before this draw survive; after refers to the live
        // counters, and the differences give this draw's calls.
        const ID3DXEffect::Calls before = fx->GetCalls();
        device->RecordDraws(true);
        mesh->Render(0);
        EXPECT_EQ(device->RecordedDraws().size(), c.draws);
        const ID3DXEffect::Calls& after = fx->GetCalls();
        EXPECT_EQ(after.begins - before.begins, c.passes ? 1u : 0u);
        EXPECT_EQ(after.beginPasses - before.beginPasses, c.passes);
        EXPECT_EQ(after.endPasses - before.endPasses, c.passes);
        EXPECT_EQ(after.ends - before.ends, c.passes ? 1u : 0u);
        IDirect3DVertexDeclaration9* set = nullptr;
        // GetVertexDeclaration adds a reference to what it returns, hence the Release below. The
        // declaration is expected to be set only on the effect path.
        device->GetVertexDeclaration(&set);
        EXPECT_EQ(set, c.technique ? declaration : nullptr);
        if (set) set->Release();
        device->GetRenderState(D3DRS_LIGHTING, &lighting);
        EXPECT_EQ(lighting, c.technique ? DWORD(TRUE) : DWORD(FALSE));
    }
    mesh->Release();
    effect->Release();
    declaration->Release();
}

}  // namespace
