// Billboard entities whose pictures come through init-data render states:
// the quad takes its size and its place on an atlas page from the texture.
#include "graphics/Billboard.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"
#include "tests/environment/EnvironmentFixture.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/EntityBillBoard.h"
#include "world/World.h"

namespace {

class Billboards : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // A power-of-two picture has a texture of its own; one of 6 x 10 goes
        // onto an atlas page.
        WriteGreyTga(dir.File("tall.tga"), 4, 8, [](int, int) { return uint8_t(200); }, 4);
        WriteGreyTga(dir.File("odd.tga"), 6, 10, [](int, int) { return uint8_t(100); }, 4);
        // The two pictures become the render states "Tall" and "Odd".
        LoadInitData(Record("Tall", "tall.tga") + Record("Odd", "odd.tga"));
    }
    // Wraps one RenderState init-data record whose image is the given file.
    static std::string Record(const std::string& id, const std::string& image) {
        return "<initData><uniqueID>" + id + "</uniqueID><dataType>RenderState</dataType><data><image>" + image +
               "</image></data></initData>";
    }
    // The texture rectangle the quad shows: (uMin, vMin, uMax, vMax).
    std::vector<float> QuadRect(zuBillboard* billboard) {
        // Reads the quad's vertices. The rectangle's minimum corner is taken from vertex 2 and its
        // maximum from vertex 1. An empty vector comes back if the lock fails.
        auto* v = static_cast<const VERTEX_WORLDPOS_DIFFUSE_UV*>(graphics->LockVertices(billboard->GetVertexHandle()));
        if (!v) return {};
        std::vector<float> rect = {v[2].u0, v[2].v0, v[1].u0, v[1].v0};
        // The buffer is unlocked only after the four values are copied out.
        graphics->UnlockVertices(billboard->GetVertexHandle());
        return rect;
    }
    static std::vector<float> TextureRect(zuBillboard* billboard) {
        // The -1 filler makes a missing texture compare unequal both to the quad and to the full
        // rectangle.
        std::vector<float> rect(4, -1.0f);
        if (zuTexture* texture = billboard->GetRenderState()->GetLayerTexture(0))
            texture->GetTexCoords(rect[0], rect[1], rect[2], rect[3]);
        return rect;
    }
    zuWorld world;
};

// The case table traces the scaling: Tall is 4 x 8 at scale 0.5, giving 2 x 4, and Odd is 6 x 10
// at scale 2, giving 12 x 20.
TEST_F(Billboards, AWorldFileBillboardTakesItsTexturesSizeTimesTheScaleAndItsRectangle) {
    struct Case {
        const char* state;
        float scale, width, height;
        bool onPage;
    } cases[] = {
        {"Tall", 0.5f, 2.0f, 4.0f, false},
        {"Odd", 2.0f, 12.0f, 20.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        zuEntityBillBoard board;
        board.SetWorld(&world);
        board.Load(Parse(std::string("<Entity><renderStateID>") + c.state + "</renderStateID><scale>" +
                         std::to_string(c.scale) + "</scale><positions><pos><x>1</x></pos></positions></Entity>"));
        ASSERT_EQ(board.GetBillboards().size(), 1u);
        zuBillboard* billboard = board.GetBillboards()[0];
        ASSERT_EQ(billboard->GetRenderState()->GetTextureCount(), 1);
        EXPECT_FLOAT_EQ(billboard->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(billboard->GetHeight(), c.height);
        const std::vector<float> rect = TextureRect(billboard);
        EXPECT_EQ(QuadRect(billboard), rect);
        // A picture with its own texture shows the full rectangle (0, 0, 1, 1), while one on an
        // atlas page shows only part of it.
        EXPECT_EQ(rect != std::vector<float>({0.0f, 0.0f, 1.0f, 1.0f}), c.onPage);
    }
}

TEST_F(Billboards, ABillboardOnABoneKeepsItsSizeAndShowsOnlyItsPlaceOnThePage) {
    zuEntityBillBoard board;
    // An explicit size of 3 gives a 3 x 3 quad instead of the picture's 6 x 10 proportions, yet
    // the texture rectangle still comes from the atlas page.
    board.AddBillboard("Odd", -1, 3.0f, zuEntityBillBoard::PLACE_CENTRE, 0.0f, nullptr);
    ASSERT_EQ(board.GetBillboards().size(), 1u);
    zuBillboard* billboard = board.GetBillboards()[0];
    EXPECT_FLOAT_EQ(billboard->GetWidth(), 3.0f);
    EXPECT_FLOAT_EQ(billboard->GetHeight(), 3.0f);
    const std::vector<float> rect = TextureRect(billboard);
    EXPECT_NE(rect, std::vector<float>({0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(QuadRect(billboard), rect);
}

}  // namespace
