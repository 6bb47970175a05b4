// The sample site's walker, loaded with the site into a game world on the
// null device: it follows its planned route with the walk animation and
// stands idle at each end.
#include "entities/SiteWalker.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "tests/entities/SampleSiteWorld.h"
#include "world/EntityPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Horizontal distance from p to the segment a-b.
float DistanceToSegment(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    // Squared length of a-b, measured on the ground plane only: y is ignored everywhere in this
    // helper, so terrain height never adds to the distance.
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length2 = dx * dx + dz * dz;
    // t is where p projects onto the line through a and b, as a fraction of the segment; a
    // zero-length segment takes t = 0 and measures from a, e.g. a = (0,0), b = (10,0), p = (5,3)
    // gives t = 0.5 and distance 3.
    float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / length2 : 0.0f;
    // Clamping sends points beyond either end to that end, e.g. p = (-4,3) with the segment above
    // gives t = -0.4, clamped to 0, so the distance is 5 to a.
    t = std::clamp(t, 0.0f, 1.0f);
    const float x = a.x + t * dx - p.x, z = a.z + t * dz - p.z;
    return std::sqrt(x * x + z * z);
}

class SampleSiteWalker : public SampleSiteWorld {
protected:
    // Loads the sample site through the base fixture, then initialises the entities, which is what
    // plans the walker's first route.
    void SetUp() override {
        SampleSiteWorld::SetUp();
        // A fatal failure in the base setup leaves the world unusable, so nothing more is done
        // with it.
        if (HasFatalFailure()) return;
        // The height checks in the test compare against this terrain, so it must have been built
        // with vertices.
        ASSERT_GT(world->GetTerrain()->GetVertexCount(), 0);
        world->InitializeEntities();
    }
};

TEST_F(SampleSiteWalker, WalksItsRouteWithTheWalkAnimationAndIdlesAtTheEnd) {
    std::vector<zuEntity*> found;
    ASSERT_EQ(world->FindEntitiesByClassName("SiteWalker", found), 1u);
    auto* walker = dynamic_cast<SiteWalker*>(found[0]);
    ASSERT_NE(walker, nullptr);
    zuModel* model = walker->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->FindClip("walk"), nullptr);
    EXPECT_EQ(walker->GetEntityID(), 300);
    EXPECT_FLOAT_EQ(walker->GetHome().x, 268.0f);
    EXPECT_FLOAT_EQ(walker->GetWalkTo().z, 264.0f);

    // Initialising planned the first walk, away from home.
    ASSERT_NE(walker->GetPath(), nullptr);
    EXPECT_FALSE(walker->IsHeadingHome());
    // The route starts at the walker's own position, so the first segment runs from where it
    // stands to the first path node.
    std::vector<D3DXVECTOR3> route = {walker->GetPosition()};
    for (const PathNode& node : walker->GetPath()->GetNodes()) route.push_back(node.position);

    int movingFrames = 0;
    float farthest = 0.0f;
    // 2000 frames of 0.05 s give the walk 100 s, so a walker that never arrives fails the
    // assertion below instead of looping forever.
    for (int frame = 0; frame < 2000 && walker->GetPath(); ++frame) {
        world->Update(0.05f);
        // The path is cleared on the frame the walk ends; that frame's position is not checked
        // against the route.
        if (!walker->GetPath()) break;
        const D3DXVECTOR3 p = walker->GetPosition();
        float nearest = 1e9f;
        // The walker counts as on its route by its distance to the nearest segment; farthest keeps
        // the worst of these over the whole walk.
        for (size_t i = 0; i + 1 < route.size(); ++i) nearest = std::min(nearest, DistanceToSegment(p, route[i], route[i + 1]));
        farthest = std::max(farthest, nearest);
        EXPECT_NEAR(p.y, world->GetTerrain()->GetHeight(p.x, p.z), 1e-3f) << "frame " << frame;
        // The walk animation is required only on frames where the walker is actually moving.
        if (walker->GetSpeed() > 0.0f) {
            ++movingFrames;
            EXPECT_TRUE(model->IsAnimationPlaying("walk", 0)) << "frame " << frame;
        }
    }
    ASSERT_EQ(walker->GetPath(), nullptr) << "the walk never ended";
    EXPECT_GT(movingFrames, 100);
    EXPECT_LT(farthest, 1.5f) << "strayed from its route";
    const D3DXVECTOR3 end = walker->GetPosition();
    // The walk ends within 3 units of (276, 264), the walk-to point.
    EXPECT_LT(std::hypot(end.x - 276.0f, end.z - 264.0f), 3.0f);
    EXPECT_EQ(walker->GetSpeed(), 0.0f);
    EXPECT_TRUE(model->IsAnimationPlaying("idle", 0));

    // It rests, then heads home.
    world->Update(0.05f);
    // One frame after arriving it is still resting with no new path.
    EXPECT_EQ(walker->GetPath(), nullptr);
    // It gets up to 60 frames (3 s) to finish resting and plan the walk back.
    for (int frame = 0; frame < 60 && !walker->GetPath(); ++frame) world->Update(0.05f);
    ASSERT_NE(walker->GetPath(), nullptr);
    EXPECT_TRUE(walker->IsHeadingHome());
    // The walk animation is checked one update after the return path exists.
    world->Update(0.05f);
    EXPECT_TRUE(model->IsAnimationPlaying("walk", 0));
}

}  // namespace
