// Textures a model puts on the parts of the mesh it shares with other
// instances: overlays on vertex boxes and swapped part textures.
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/Primitive.h"
#include "tests/models/RuntimeTestSupport.h"
#include "world/EntityModel.h"

#include <fstream>

namespace {

// A 2 x 2 32-bit picture.
void WriteTga(const std::string& path, uint8_t shade) {
    // An 18-byte header followed by 16 pixel bytes: 2 × 2 pixels of 4 bytes each, all set to the
    // one shade.
    std::string b(18, '\0');
    b[2] = 2;
    b[12] = 2;
    b[14] = 2;
    b[16] = 32;
    b[17] = 0x28;
    b.append(16, char(shade));
    // The temporary stream closes, and the file is complete, when this statement ends.
    std::ofstream(path, std::ios::binary) << b;
}

// A model that shows its overlays.
class OverlayModel : public zuModel {
public:
    using zuModel::zuModel;
    // Exposes the protected overlay list, so a test can count one instance's overlays apart from
    // the layers on the shared render state.
    size_t OverlayCount() const { return m_Overlays.size(); }
};

class ModelTexture : public Runtime {
protected:
    // Each test gets three textures in its working directory, told apart by shade, so layer file
    // names show which one landed.
    void SetUp() override {
        Runtime::SetUp();
        WriteTga("dirt.tga", 0x40);
        WriteTga("mud.tga", 0x80);
        WriteTga("paint.tga", 0xC0);
    }
    // One triangle reaching into a "PRIM_VERTBOX_dirt" box, one outside it.
    zuMesh* MeshWithDirtBox() {
        // The caller owns the reference taken here and must Release the mesh once every model and
        // subset handle on it is gone.
        zuMesh* mesh = new zuMesh(0x152, 2, 6, 1, false);
        mesh->AddRef();
        VERTEX_WORLDPOS_NORM_DIFFUSE_UV v[6] = {};
        const float corners[6][3] = {{0.5f, 1, 0.5f}, {5, 0, 0}, {5, 0, 5}, {10, 0, 0}, {12, 0, 0}, {10, 0, 2}};
        for (int i = 0; i < 6; ++i) {
            v[i].x = corners[i][0];
            v[i].y = corners[i][1];
            v[i].z = corners[i][2];
            v[i].ny = 1;
        }
        const uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
        mesh->SetVertices(v, 0);
        mesh->SetIndices(indices, 0);
        auto* box = new zuBoxPrim;
        box->type = zuPrimitive::TYPE_VERTBOX;
        box->name = "PRIM_VERTBOX_dirt";
        box->rotation[3] = 1;
        box->width = box->height = 2;
        box->length = 3;
        mesh->AddPrimitive(box);
        // Runs after the box primitive is added, so FindVertexBox can find the box by name.
        mesh->BuildVertexBoxes();
        return mesh;
    }
    // Names the texture file on one layer of a render state, or "(none)" when that layer has no
    // texture.
    static std::string LayerFile(const zuRenderState* state, int layer) {
        const zuTexture* texture = state->GetLayerTexture(layer);
        return texture ? texture->GetFileName() : std::string("(none)");
    }
};

TEST_F(ModelTexture, AnOverlayGoesOnTheSharedBoxOnce) {
    zuMesh* mesh = MeshWithDirtBox();
    zuSubsetPtr box = mesh->FindVertexBox("PRIM_VERTBOX_dirt");
    ASSERT_TRUE(box);
    {
        // Three machines of one mesh get dirty; one of them twice.
        OverlayModel a(mesh), b(mesh), c(mesh), clean(mesh);
        // a appears twice; its second call still succeeds, but the shared box gains no second
        // layer and a keeps one overlay.
        for (OverlayModel* m : {&a, &b, &c, &a}) EXPECT_TRUE(m->AddOverlayTexture("dirt.tga", "PRIM_VERTBOX_dirt"));
        ASSERT_EQ(box->m_RenderState->GetTextureCount(), 1);
        EXPECT_EQ(LayerFile(box->m_RenderState, 0), "dirt.tga");
        EXPECT_EQ(box->m_RenderState->zFunc, 3);
        for (OverlayModel* m : {&a, &b, &c}) EXPECT_EQ(m->OverlayCount(), 1u);
        EXPECT_EQ(clean.OverlayCount(), 0u);
        // Another texture is another overlay on the same box.
        EXPECT_TRUE(b.AddOverlayTexture("mud.tga", "PRIM_VERTBOX_dirt"));
        EXPECT_TRUE(c.AddOverlayTexture("mud.tga", "PRIM_VERTBOX_dirt"));
        ASSERT_EQ(box->m_RenderState->GetTextureCount(), 2);
        EXPECT_EQ(LayerFile(box->m_RenderState, 1), "mud.tga");
        EXPECT_EQ(b.OverlayCount(), 1u);
        // A box name the mesh lacks refuses the overlay.
        EXPECT_FALSE(a.AddOverlayTexture("dirt.tga", "PRIM_VERTBOX_none"));
    }
    {
        // Models made later share what the box already shows.
        OverlayModel later(mesh);
        // a, b and c were destroyed at the end of the block above, yet both layers remain; dirt is
        // found already on the box, so no layer is added and the count stays 2.
        EXPECT_TRUE(later.AddOverlayTexture("dirt.tga", "PRIM_VERTBOX_dirt"));
        EXPECT_EQ(box->m_RenderState->GetTextureCount(), 2);
    }
    // The subset handle is emptied before the mesh's reference is released, so nothing still holds
    // the box when the mesh goes.
    box = zuSubsetPtr();
    mesh->Release();
}

TEST_F(ModelTexture, SetMeshTextureGivesTheNamedPartItsTexture) {
    TestModelFile file;
    file.Material();
    file.Geo("body", Triangles(1), 0);
    file.Geo("cab", Triangles(1, 2.0f), 0);
    ASSERT_TRUE(file.Write("machine.qmf"));
    zuModel* model = zuModelManager::GetInstance()->GetModel("machine.qmf");
    ASSERT_NE(model, nullptr);
    zuMeshSubset* body = model->FindSubset("body");
    zuMeshSubset* cab = model->FindSubset("cab");
    ASSERT_TRUE(body && cab);
    ASSERT_EQ(body->m_RenderState->GetTextureCount(), 0);

    // An untextured part gets a layer; a textured one has its first swapped.
    EXPECT_TRUE(model->SetMeshTexture("paint.tga", "body"));
    ASSERT_EQ(body->m_RenderState->GetTextureCount(), 1);
    EXPECT_EQ(LayerFile(body->m_RenderState, 0), "paint.tga");
    EXPECT_TRUE(model->SetMeshTexture("mud.tga", "body"));
    ASSERT_EQ(body->m_RenderState->GetTextureCount(), 1);
    EXPECT_EQ(LayerFile(body->m_RenderState, 0), "mud.tga");
    EXPECT_EQ(cab->m_RenderState->GetTextureCount(), 0);

    // No such part, no such texture: nothing changes.
    EXPECT_FALSE(model->SetMeshTexture("paint.tga", "wheel"));
    // A texture that cannot be found leaves the earlier mud layer in place, and the untextured cab
    // gains no layer.
    EXPECT_FALSE(model->SetMeshTexture("missing.tga", "body"));
    EXPECT_EQ(LayerFile(body->m_RenderState, 0), "mud.tga");
    EXPECT_FALSE(model->SetMeshTexture("missing.tga", "cab"));
    EXPECT_EQ(cab->m_RenderState->GetTextureCount(), 0);

    // A model with no mesh has no parts to find, so the call fails.
    zuModel empty(nullptr);
    EXPECT_FALSE(empty.SetMeshTexture("paint.tga", "body"));
}

// The machines' call: one layer on the named part, swapped by the next texture.
TEST_F(ModelTexture, AModelEntityGivesItsNamedPartOneLayerAndSwapsIt) {
    TestModelFile file;
    file.Material();
    file.Geo("body", Triangles(1), 0);
    ASSERT_TRUE(file.Write("machine.qmf"));
    zuEntityModel machine;
    machine.SetMeshTexture("paint.tga", "body");  // no model yet: nothing
    machine.LoadModel("machine.qmf");
    ASSERT_NE(machine.GetModel(), nullptr);
    zuMeshSubset* body = machine.GetModel()->FindSubset("body");
    ASSERT_NE(body, nullptr);
    // Each texture in turn replaces layer 0, and the count stays 1 across all three.
    for (const char* texture : {"paint.tga", "dirt.tga", "mud.tga"}) {
        SCOPED_TRACE(texture);
        machine.SetMeshTexture(texture, "body");
        ASSERT_EQ(body->m_RenderState->GetTextureCount(), 1);
        EXPECT_EQ(LayerFile(body->m_RenderState, 0), texture);
    }
}

TEST_F(ModelTexture, SetMeshTextureSwapsTheDirtOfAVertexBox) {
    zuMesh* mesh = MeshWithDirtBox();
    {
        zuModel machine(mesh);
        // The box must carry an overlay first; SetMeshTexture by the box's name then swaps that
        // layer instead of adding a second.
        ASSERT_TRUE(machine.AddOverlayTexture("dirt.tga", "PRIM_VERTBOX_dirt"));
        EXPECT_TRUE(machine.SetMeshTexture("mud.tga", "PRIM_VERTBOX_dirt"));
        const zuRenderState* state = mesh->FindVertexBox("PRIM_VERTBOX_dirt")->m_RenderState;
        ASSERT_EQ(state->GetTextureCount(), 1);
        EXPECT_EQ(LayerFile(state, 0), "mud.tga");
    }
    // The machine was destroyed at the end of the block, so the test's reference is the last one
    // it drops here.
    mesh->Release();
}

}  // namespace
