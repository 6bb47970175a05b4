// Paths as the world keeps them: the world's own path grid, and paths saved
// with an entity's state and read back from the world file.
#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "tests/common/TestSupport.h"
#include "tests/path/PathTestSupport.h"
#include "world/AStarPathManager.h"
#include "world/Entity.h"
#include "world/EntityPath.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// Saves a three-node path into an XML element and checks the children come out as one PathNode per
// node, in order, then a single GoalPosition. It then loads them into a fresh path and compares
// every position and the goal exactly, so fractional values such as 9.5 and 3.25 must survive the
// text form unchanged.
TEST(EntityPathFile, NodesAndGoalAreWrittenInOrderAndReadBack) {
    EntityPath path;
    path.AddNode(D3DXVECTOR3(2, 0, 2));
    path.AddNode(D3DXVECTOR3(6, 0, 6));
    path.AddNode(D3DXVECTOR3(9.5f, 3.25f, 7));
    path.SetGoal(D3DXVECTOR3(9.5f, 3.25f, 7));
    TiXmlElement element("EntityPath");
    path.Save(&element);
    std::string order;
    // Walks only the direct children in document order; each name appends a space, hence the
    // trailing space in the expected string.
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        order += std::string(child->Value()) + " ";
    EXPECT_EQ(order, "PathNode PathNode PathNode GoalPosition ");

    EntityPath loaded;
    loaded.Load(&element);
    ASSERT_EQ(loaded.GetNodeCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.GetNode(i).position, path.GetNode(i).position) << i;
    EXPECT_EQ(loaded.GetGoal(), path.GetGoal());

    // An empty path still writes its goal; loading appends to what is there.
    EntityPath empty;
    TiXmlElement bare("EntityPath");
    empty.Save(&bare);
    EXPECT_NE(bare.FirstChildElement("GoalPosition"), nullptr);
    // Loading the same element into a path that already holds three nodes gives six, so Load
    // appends rather than replaces; a null element then leaves the count at six.
    loaded.Load(&element);
    EXPECT_EQ(loaded.GetNodeCount(), 6);
    loaded.Load(nullptr);
    EXPECT_EQ(loaded.GetNodeCount(), 6);
}

// A mover in miniature: it plans a route when asked and keeps it in its state.
class Walker : public zuEntity {
public:
    const zuTypeInfo* GetTypeInfo() const override { return &s_Type; }
    // The path goes in as an "EntityPath" child after the base state, and only when one exists.
    void SaveState(TiXmlElement* element) override {
        zuEntity::SaveState(element);
        if (path) path->Save(zuFileIO::AddElement(element, "EntityPath"));
    }
    // A path is rebuilt only when that child is present, so an entity saved without one reloads
    // with a null path, as the idle walker checks.
    void LoadState(TiXmlElement* element) override {
        if (TiXmlElement* saved = zuFileIO::FindChildElement(element, "EntityPath")) {
            path = std::make_unique<EntityPath>();
            path->Load(saved);
        }
    }
    // Asks the owning world's grid for a big-entity route and replaces any earlier path; when no
    // route exists the path is left null and the call returns false.
    bool Plan(const D3DXVECTOR3& goal, const D3DXVECTOR3& from) {
        path.reset(GetWorld()->GetPathManager()->FindPath(from, goal, nullptr, true));
        return path != nullptr;
    }
    std::unique_ptr<EntityPath> path;
    static zuTypeInfo s_Type;
};
zuTypeInfo Walker::s_Type("PathWorldTest_Walker", 0, nullptr);
// The reload test casts the reloaded entities back to Walker, so it depends on this type name
// being registered with the factory.
EntityRegistrar<Walker> s_WalkerRegistrar(Walker::s_Type);

// The world's grid exists before ResetPathManager but has no cells until then; afterwards it has
// two layers, and a cell never set searches as PATH_VALUE_OPEN.
TEST(PathWorld, TheWorldOwnsAGridOnceItIsReset) {
    zuWorld world;
    zuAStarPathManager* grid = world.GetPathManager();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetName(), "AStarPathManager");
    EXPECT_EQ(grid->GetWorld(), &world);
    EXPECT_FALSE(grid->HasGrid());
    world.ResetPathManager();
    EXPECT_TRUE(grid->HasGrid());
    EXPECT_EQ(grid->GetLayerCount(), 2u);
    // The world's frame advances it without harm.
    world.Update(0.1f);
    EXPECT_EQ(grid->GetSearchValue(grid->CellAt(10, 10), nullptr), PATH_VALUE_OPEN);
}

TEST(PathWorld, PathsSurviveSaveAndReload) {
    TempDir dir;
    zuWorld first;
    first.ResetPathManager();
    // A wall across the way, open at its top end.
    first.GetPathManager()->SetAreaLayer(1, CellCentre(5, 0), CellCentre(5, 8), PATH_VALUE_BLOCKED);
    Walker* walker = new Walker();
    Walker* idle = new Walker();
    first.AddEntity(walker, true, true, false);
    first.AddEntity(idle, true, true, false);
    // From cell 0:0 to cell 9:1 the column-5 wall forces a detour below row 8, hence more than
    // nine nodes; the goal keeps its height because the last node is the goal itself.
    ASSERT_TRUE(walker->Plan(D3DXVECTOR3(37.5f, 1.25f, 6.5f), D3DXVECTOR3(3, 0, 3)));
    ASSERT_GT(walker->path->GetNodeCount(), 9);

    const std::string file = dir.File("paths.xml");
    ASSERT_TRUE(first.SaveFile(file, true));
    zuWorld second;
    second.LoadFile(file, true);
    ASSERT_EQ(second.GetEntities().size(), 2u);
    // Entities come back in the order they were added, so index 0 is the planner and index 1 the
    // idle walker.
    auto* reloaded = dynamic_cast<Walker*>(second.GetEntities()[0]);
    auto* reloadedIdle = dynamic_cast<Walker*>(second.GetEntities()[1]);
    ASSERT_TRUE(reloaded && reloadedIdle);
    EXPECT_FALSE(reloadedIdle->path);
    ASSERT_TRUE(reloaded->path);
    EXPECT_EQ(RouteText(reloaded->path.get()), RouteText(walker->path.get()));
    ASSERT_EQ(reloaded->path->GetNodeCount(), walker->path->GetNodeCount());
    for (int i = 0; i < walker->path->GetNodeCount(); ++i)
        EXPECT_EQ(reloaded->path->GetNode(i).position, walker->path->GetNode(i).position) << i;
    EXPECT_EQ(reloaded->path->GetGoal(), D3DXVECTOR3(37.5f, 1.25f, 6.5f));

    const std::string again = dir.File("again.xml");
    ASSERT_TRUE(second.SaveFile(again, true));
    // Saving the reloaded world must give the identical file text, so nothing in the entities or
    // their paths is lost or reordered by a load.
    EXPECT_EQ(ReadFileText(file), ReadFileText(again));
}

}  // namespace
