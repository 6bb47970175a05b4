// Picking over a small flat site seen from above, and the alpha sorter's
// back-to-front order.
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/CollideInfo.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/AlphaSorter.h"
#include "world/Entity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A ball of the given radius whose top stands at the given height over a
// ground point; picked by its sphere.
class Ball : public zuEntity {
public:
    // The sphere's centre sits one radius below the requested top, so the top lands exactly at
    // `top`. For example, top 2 with radius 1 gives centre y 1 and a box from y 0 to y 2.
    Ball(float x, float z, float top, float radius = 1.0f) {
        bounds.centre[0] = x, bounds.centre[1] = top - radius, bounds.centre[2] = z;
        bounds.radius = radius;
        for (int i = 0; i < 3; ++i) {
            bounds.min[i] = bounds.centre[i] - radius;
            bounds.max[i] = bounds.centre[i] + radius;
        }
        SetPickMode(2);
    }
    // Returns the member volume, so the bounds stay valid for as long as the ball does.
    zuBoundingVolume* GetBounds() override { return &bounds; }
    zuBoundingVolume bounds;
};

// Lets a test name the arena without a venue record.
class SiteWorld : public zuWorld {
public:
    // Writes the world's arena pointer directly. Each picking case clears it again before deleting
    // its balls.
    void SetArena(zuEntity* arena) { m_Arena = arena; }
};

class Picking : public ::testing::Test {
protected:
    // The shared D3D9 config is reset first so that settings from an earlier test cannot leak in.
    // The graphics manager is brought up before the world, and TearDown undoes them in the reverse
    // order.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // A 33 by 33 image of all zero pixels gives terrain with one height everywhere.
        WriteGreyTga(dir.File("flat.tga"), 33, 33, [](int, int) { return uint8_t(0); });
        world = std::make_unique<SiteWorld>();
        world->CreateTerrain(dir.File("flat.tga"), 64.0f, 10.0f, 64.0f, false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        // The ground height is read back from the terrain rather than assumed, and every height in
        // the cases is measured from it.
        level = world->GetTerrain()->GetHeight(32.0f, 32.0f);
        // Forty units above the middle of the site, looking straight down.
        zuCamera* camera = world->GetCamera();
        // The usual up vector (0,1,0) would be parallel to this straight-down view and give a
        // degenerate look-at matrix, so +z serves as screen up.
        const D3DXVECTOR3 eye(32, level + 40.0f, 32), at(32, level, 32), up(0, 0, 1);
        camera->SetPosition(eye);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        camera->SetViewMatrix(view);
        // Used to turn the cases' viewport fractions into pixel coordinates.
        graphics->GetViewportSize(width, height);
    }
    void TearDown() override {
        world.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // Where the ray through the screen point meets the ground.
    D3DXVECTOR3 GroundUnder(int x, int y) {
        D3DXVECTOR3 origin, direction;
        EXPECT_TRUE(world->GetPickRay(x, y, &origin, &direction));
        // Solves origin.y + t·direction.y = level. Looking down makes direction.y negative and the
        // origin lies above the ground, so t comes out positive.
        const float t = (level - origin.y) / direction.y;
        return origin + direction * t;
    }

    TempDir dir;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<SiteWorld> world;
    int width = 0, height = 0;
    float level = 0.0f;  // the flat ground's height
};

TEST_F(Picking, ScreenPointsFindTheEntityOrTheGroundUnderThem) {
    enum Expect { GROUND, NEAR_BALL, FAR_BALL, NOTHING };
    struct Case {
        const char* name;
        float sx, sy;  // fractions of the viewport
        float nearTop, farTop;  // heights of the two balls' tops; below -50: no ball
        int flags;
        bool nearVisible, nearCollidable, farIsArena;
        int requiredKind, excludedKind;
        Expect expect;
    } cases[] = {
        {"bare ground", 0.5f, 0.5f, -99, -99, 9, true, true, false, 0, 0, GROUND},
        {"a ball on the ground", 0.5f, 0.5f, 2.0f, -99, 3, true, true, false, 0, 0, NEAR_BALL},
        {"a ball a hair below the ground still wins", 0.5f, 0.5f, -0.001f, -99, 3, true, true, false, 0, 0,
         NEAR_BALL},
        {"a ball further below loses to the ground", 0.5f, 0.5f, -0.01f, -99, 3, true, true, false, 0, 0, GROUND},
        {"the nearer of two balls", 0.5f, 0.5f, 5.0f, 2.0f, 3, true, true, false, 0, 0, NEAR_BALL},
        {"arena only takes the farther arena", 0.5f, 0.5f, 5.0f, 2.0f, 3 | PICK_ARENA_ONLY, true, true, true, 0, 0,
         FAR_BALL},
        {"arena only without an arena hit: ground", 0.5f, 0.5f, 5.0f, -99, 3 | PICK_ARENA_ONLY, true, true, false,
         0, 0, GROUND},
        {"an invisible ball is passed over", 0.5f, 0.5f, 5.0f, -99, 3, false, true, false, 0, 0, GROUND},
        {"unless invisible ones are asked for", 0.5f, 0.5f, 5.0f, -99, 3 | PICK_INVISIBLE, false, true, false, 0, 0,
         NEAR_BALL},
        {"a ball that does not collide is never hit", 0.5f, 0.5f, 5.0f, -99, 3 | PICK_INVISIBLE, true, false, false,
         0, 0, GROUND},
        {"a required kind the ball lacks", 0.5f, 0.5f, 5.0f, -99, 3, true, true, false, 6, 0, GROUND},
        {"an excluded kind the ball has", 0.5f, 0.5f, 5.0f, -99, 3, true, true, false, 0, 1, GROUND},
        {"entities only, none under the point", 0.5f, 0.5f, -99, -99, 2, true, true, false, 0, 0, NOTHING},
        {"terrain only, ball ignored", 0.5f, 0.5f, 5.0f, -99, 1, true, true, false, 0, 0, GROUND},
        {"off centre, ball under the point", 0.25f, 0.4f, 1.0f, -99, 3, true, true, false, 0, 0, NEAR_BALL},
        {"off centre, the ball is elsewhere", 0.8f, 0.7f, -99, 1.0f, 3, true, true, false, 0, 0, GROUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fractions become pixels; for example, 0.5 of the width gives the centre column.
        const int x = int(c.sx * width), y = int(c.sy * height);
        const D3DXVECTOR3 ground = GroundUnder(x, y);
        std::vector<zuEntity*> added;
        Ball* nearBall = nullptr;
        Ball* farBall = nullptr;
        // A top of -99 falls below the -50 threshold and means the case has no near ball.
        if (c.nearTop > -50) {
            // The ball is centred over the ground point that the ray meets, so the ray runs down
            // through its axis. The two "below the ground" cases (tops at -0.001 and -0.01)
            // bracket how far a sunk sphere may lie under the ground and still beat it.
            nearBall = new Ball(ground.x, ground.z, level + c.nearTop);
            nearBall->SetCollidable(c.nearCollidable);
            world->AddEntity(nearBall, c.nearVisible, true, false);
            added.push_back(nearBall);
        }
        if (c.farTop > -50) {
            // "Elsewhere" puts the far ball away from the point.
            const float dx = c.expect == GROUND && !c.farIsArena ? 12.0f : 0.0f;
            // The arena ball is smaller and its top is lower than the near ball's, so it is hit
            // only when the arena-only flag skips the nearer ball.
            farBall = new Ball(ground.x + dx, ground.z, level + c.farTop, c.farIsArena ? 0.5f : 1.0f);
            world->AddEntity(farBall, true, true, false);
            added.push_back(farBall);
            if (c.farIsArena) world->SetArena(farBall);
        }
        D3DXVECTOR3 origin, direction;
        // The segment runs 1000 units along the ray, far past the ground about 40 units below the
        // eye, so the ground is always in reach.
        ASSERT_TRUE(world->GetPickRay(x, y, &origin, &direction));
        zuCollideInfo info;
        const bool hit = world->Pick(origin, origin + direction * 1000.0f, &info, c.flags, c.requiredKind,
                                     c.excludedKind);
        switch (c.expect) {
        case NOTHING:
            EXPECT_FALSE(hit);
            break;
        case GROUND:
            ASSERT_TRUE(hit);
            EXPECT_TRUE(info.terrain);
            // A terrain hit reports the terrain object itself as the entity.
            EXPECT_EQ(info.entity, world->GetTerrain());
            // A 0.05 tolerance allows for the terrain intersection not matching the analytic plane
            // exactly.
            EXPECT_NEAR(info.point.x, ground.x, 0.05f);
            EXPECT_NEAR(info.point.y, level, 0.05f);
            EXPECT_NEAR(info.point.z, ground.z, 0.05f);
            break;
        case NEAR_BALL:
            ASSERT_TRUE(hit);
            EXPECT_FALSE(info.terrain);
            EXPECT_EQ(info.entity, nearBall);
            break;
        case FAR_BALL:
            ASSERT_TRUE(hit);
            EXPECT_EQ(info.entity, farBall);
            break;
        }
        // The arena is cleared before the balls are deleted, so the next case never starts with a
        // pointer to a deleted ball.
        world->SetArena(nullptr);
        for (zuEntity* entity : added) world->DeleteEntity(entity, false);
    }
    // A short segment with a null info pointer must be accepted and report no hit.
    EXPECT_FALSE(world->Pick(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), nullptr, 9, 0, 0));
}

// Sorted objects at chosen distances from the near plane: with an identity
// view and a projection that only shrinks z a hundred times, the near plane
// lies at z = -100 and an object's distance is z + 100.
class Sorter : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        D3DXMATRIX view, projection;
        D3DXMatrixIdentity(&view);
        // With only z scaled by 0.01, x and y pass through unchanged, so an object at x = 5 lies
        // outside the -1..1 clip range.
        D3DXMatrixScaling(&projection, 1.0f, 1.0f, 0.01f);
        graphics->SetCameraTransforms(&view, &projection);
    }
    void TearDown() override {
        graphics.reset();
        d3d9::ResetConfig();
    }
    zu3DObject* At(float distance, float x = 0.0f) {
        zu3DObject* object = new zu3DObject();
        // An object at distance d is placed at z = d - 100; for example, 20 becomes z = -80.
        object->SetPosition(D3DXVECTOR3(x, 0.0f, distance - 100.0f));
        sorter.Add(object);
        return object;
    }

    std::unique_ptr<zuGraphicsManager> graphics;
    zu3DAlphaSorter sorter;
};

TEST_F(Sorter, EqualKeysDrawInInsertionOrderAfterTheFartherObjects) {
    // The sort key is the distance times 10000, truncated. 12.34561 and 12.34567 become 123456.1
    // and 123456.7, and both truncate to 123456.
    zu3DObject* first = At(12.34561f);
    zu3DObject* second = At(12.34567f);
    zu3DObject* far = At(20.0f);
    zu3DObject* outside = At(20.0f, 5.0f);
    // The out-of-view object is given a marker key so the test can check that Render leaves it
    // untouched.
    outside->SetRenderOrder(-7);
    EXPECT_EQ(first->GetParent(), &sorter);
    sorter.Render(0);
    EXPECT_EQ(first->GetRenderOrder(), 123456);
    EXPECT_EQ(second->GetRenderOrder(), 123456);
    EXPECT_EQ(far->GetRenderOrder(), 200000);
    EXPECT_EQ(outside->GetRenderOrder(), -7) << "an object out of view keeps its key";
    // Larger keys are drawn first (back to front). Equal keys keep the order in which they were
    // added, and the out-of-view object is left out of the draw list.
    EXPECT_EQ(sorter.GetDrawOrder(), std::vector<zu3DObject*>({far, first, second}));

    // Removing one that is not there changes nothing; one that is leaves the
    // reference with its owner.
    zu3DObject stranger;
    sorter.Remove(&stranger);
    // The count still includes the out-of-view object; only drawing skips it.
    EXPECT_EQ(sorter.GetObjects().size(), 4u);
    // The extra reference keeps `far` alive through Remove, so it can still be compared and then
    // released by the test.
    far->AddRef();
    sorter.Remove(far);
    sorter.Render(0);
    EXPECT_EQ(sorter.GetDrawOrder(), std::vector<zu3DObject*>({first, second}));
    far->Release();
    far->Release();
    // Clear drops every object, including the one out of view, so a later Render has nothing to
    // order.
    sorter.Clear();
    sorter.Render(0);
    EXPECT_TRUE(sorter.GetDrawOrder().empty());
    EXPECT_TRUE(sorter.GetObjects().empty());
}

}  // namespace
