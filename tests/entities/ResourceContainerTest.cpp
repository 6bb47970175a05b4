// Resource containers: the site's pallets of material, found by type and
// distance, emptied fetch by fetch, saved and re-joined to their structure.
#include "entities/EntityStructure.h"
#include "entities/ResourceContainer.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "tests/entities/SampleSiteWorld.h"
#include "world/environment/ParticleEmitter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A container of the type at (x, 0, z), listed with the structure.
ResourceContainer* AddContainer(EntityStructure& structure, const std::string& type, float x, float z,
                                float amount = 1.0f) {
    // AddContainer reads the type and amount from an XML "Entity" element through Load, the same
    // path a saved container takes. It then pushes the container onto the structure's list without
    // setting the container's parent, and TearDown deletes everything on that list.
    TiXmlElement element("Entity");
    zuFileIO::AddTextElement(&element, "name", type);
    zuFileIO::WriteFloatElement(&element, "amount", amount);
    auto* container = new ResourceContainer();
    container->Load(&element);
    container->LoadModel("models/box/box.qmf");
    const D3DXVECTOR3 at(x, 0.0f, z);
    container->SetPosition(&at);
    structure.GetResourceContainers().push_back(container);
    return container;
}

// Each test gets a fresh graphics manager on the reset D3D9 config, with "resources" as a search
// path. TearDown undoes SetUp in reverse order.
class Containers : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        zuFileIO::GetInstance()->AddSearchPath("resources");
    }
    void TearDown() override {
        // The containers loaded their models through the model manager, so they are deleted while
        // the model manager and graphics still exist, before ReleaseAll and graphics.reset().
        for (ResourceContainer* container : structure.GetResourceContainers()) delete container;
        structure.GetResourceContainers().clear();
        zuFileIO::GetInstance()->RemoveSearchPath("resources");
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // Declared first, so it is constructed before the graphics manager and structure and destroyed
    // after them; members are destroyed in reverse order of declaration.
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
    EntityStructure structure;
};

TEST_F(Containers, TheNearestOfTheTypeIsFoundByModeAndTheEarlierWinsATie) {
    ResourceContainer* bricksNear = AddContainer(structure, "brick", 5, 0);
    ResourceContainer* bricksTie = AddContainer(structure, "Brick", -5, 0);
    // An empty container at distance 1, nearer than either full brick container at distance 5.
    ResourceContainer* emptyBricks = AddContainer(structure, "brick", 1, 0, 0.0f);
    ResourceContainer* blocks = AddContainer(structure, "block", 0, 2);
    // An amount below zero at distance 1, nearer than the full blocks at distance 2.
    ResourceContainer* overdrawn = AddContainer(structure, "block", 0, 1, -0.05f);
    const D3DXVECTOR3 worker(0, 0, 0);
    // The table shows that mode 1 skips containers whose amount is zero or less, while modes 0, 2
    // and 7 take the nearest whatever its amount. For example, "brick" gives the empty container
    // at 1 in mode 0 and the full one at 5 in mode 1. Type names match in any letter case, "any"
    // matches every type, and an unknown or empty type finds nothing.
    struct Case {
        const char* type;
        int mode;
        ResourceContainer* found;
    } cases[] = {
        {"brick", 0, emptyBricks}, {"BRICK", 1, bricksNear}, {"brick", 2, emptyBricks},
        {"block", 1, blocks},      {"block", 2, overdrawn},   {"any", 0, emptyBricks},
        {"ANY", 1, blocks},        {"sand", 0, nullptr},      {"", 0, nullptr},
        {"brick", 7, emptyBricks},
    };
    for (const Case& c : cases)
        EXPECT_EQ(structure.FindNearestResourceContainer(c.type, worker, c.mode), c.found)
            << c.type << " mode " << c.mode;
    // Distances 5 and 5: the first listed, whichever way round they stand.
    EXPECT_EQ(structure.FindNearestResourceContainer("brick", worker, 1), bricksNear);
    // The two brick containers swap places, so a tie is settled by list order and not by position
    // or direction.
    const D3DXVECTOR3 there(5, 0, 0), here(-5, 0, 0);
    bricksNear->SetPosition(&here);
    bricksTie->SetPosition(&there);
    EXPECT_EQ(structure.FindNearestResourceContainer("brick", worker, 1), bricksNear);

    // A structure with no containers returns nullptr, even for "any".
    EntityStructure bare;
    EXPECT_EQ(bare.FindNearestResourceContainer("any", worker, 0), nullptr);
}

TEST_F(Containers, TheTenthFetchEmptiesAContainerWhichIsThenNeitherDrawnNorFound) {
    TiXmlElement element("Entity");
    zuFileIO::AddTextElement(&element, "name", "brick");
    // This second element carries no amount. The nine fetches below start from 1.0, the amount
    // AddContainer gave the container.
    zuFileIO::WriteBoolElement(&element, "fade", true);
    ResourceContainer* bricks = AddContainer(structure, "brick", 3, 0);
    bricks->Load(&element);
    ASSERT_TRUE(bricks->IsFading());
    // With a reduction of 0.1, ten fetches empty a full container: 1.0 − 10 × 0.1 = 0.
    ASSERT_FLOAT_EQ(bricks->GetBaseReduction(), 0.1f);
    const D3DXVECTOR3 worker(0, 0, 0);
    for (int fetch = 1; fetch <= 9; ++fetch) {
        ResourceContainer* from = structure.FindNearestResourceContainer("brick", worker, 1);
        ASSERT_EQ(from, bricks) << "fetch " << fetch;
        // A fetch is done by the caller: it reads the container's base reduction and writes back
        // the smaller amount.
        from->SetAmount(from->GetAmount() - from->GetBaseReduction());
        // Render records the alpha it drew with; after the first fetch that is 0.9.
        from->Render(0);
        // Its opacity follows what is left.
        EXPECT_FLOAT_EQ(from->GetLastAlpha(), from->GetAmount());
    }
    // 1.0 − 9 × 0.1 leaves 0.1 up to float rounding, hence the tolerance.
    EXPECT_NEAR(bricks->GetAmount(), 0.1f, 1e-5f);
    bricks->SetAmount(bricks->GetAmount() - bricks->GetBaseReduction());
    EXPECT_LE(bricks->GetAmount(), 0.0f);
    // Rendering an empty container leaves the recorded alpha at 0.1, the value from the ninth
    // render.
    bricks->Render(0);
    EXPECT_NEAR(bricks->GetLastAlpha(), 0.1f, 1e-5f) << "not drawn once empty";
    // Mode 1 no longer finds the empty container, but mode 2 still does.
    EXPECT_EQ(structure.FindNearestResourceContainer("brick", worker, 1), nullptr);
    EXPECT_EQ(structure.FindNearestResourceContainer("brick", worker, 2), bricks);
    // Fetched from while empty, it stays empty, not below; so does a saved
    // amount below nothing.
    for (int fetch = 0; fetch < 5; ++fetch) bricks->SetAmount(bricks->GetAmount() - bricks->GetBaseReduction());
    // Five fetches from empty still leave exactly 0, so SetAmount does not go below zero.
    EXPECT_FLOAT_EQ(bricks->GetAmount(), 0.0f);
    // The same element, with name and fade, now also carries a negative amount; Load brings it up
    // to 0 as well.
    zuFileIO::WriteFloatElement(&element, "amount", -1.25f);
    bricks->Load(&element);
    EXPECT_FLOAT_EQ(bricks->GetAmount(), 0.0f);
}

TEST_F(Containers, ASavedContainerKeepsItsValuesAndWithoutItsStructureIsEmpty) {
    ResourceContainer* original = AddContainer(structure, "block", 3, 0, 0.6f);
    TiXmlElement in("Entity");
    // The pallet model and pallet fading are read here, so the save below has values beyond the
    // type and amount to carry.
    zuFileIO::AddTextElement(&in, "pallet_qmfFilename", "resources/models/props/pallets/pallet.qmf");
    zuFileIO::WriteBoolElement(&in, "fadePallet", true);
    original->Load(&in);
    TiXmlElement saved("Entity");
    original->Save(&saved);
    int parent = 0;
    // The container was only put on the structure's list and has no parent set, so the saved
    // parent is -1.
    ASSERT_TRUE(zuFileIO::ReadIntChild("parent", &saved, parent));
    EXPECT_EQ(parent, -1);

    ResourceContainer copy;
    copy.Load(&saved);
    EXPECT_EQ(copy.GetType(), "block");
    EXPECT_EQ(copy.GetPalletModelFile(), "resources/models/props/pallets/pallet.qmf");
    // The model file comes from the LoadModel call in AddContainer and survives the save and
    // reload.
    EXPECT_EQ(copy.GetModelFile(), "models/box/box.qmf");
    EXPECT_FLOAT_EQ(copy.GetAmount(), 0.6f);
    // No structure to re-join: nothing left to fetch.
    copy.ResolveReferences();
    EXPECT_EQ(copy.GetParentStructure(), nullptr);
    EXPECT_FLOAT_EQ(copy.GetAmount(), 0.0f);
}

// The site, with a structure on its pad stocked from the data file.
class StockedSite : public SampleSiteWorld {
protected:
    // Base SetUp first, so world and terrain exist before the structure is placed.
    void SetUp() override {
        SampleSiteWorld::SetUp();
        // An ASSERT failing in the base SetUp only returns from that function. Without this check,
        // a null terrain would be dereferenced when computing the pad height.
        if (HasFatalFailure()) return;
        structure = new EntityStructure();
        structure->SetWorld(world.get());
        structure->LoadModel("resources/buildings/toolshed/toolshed.qmf");
        ASSERT_NE(structure->GetModel(), nullptr);
        // The pad is at (230, 230) at the ground's height there, so the structure stands on the
        // terrain.
        const D3DXVECTOR3 pad(230, world->GetTerrain()->GetHeight(230, 230, nullptr), 230);
        structure->SetPosition(&pad);
        // Adding the structure to the world gives it the entity ID that the containers and the
        // later "parent" elements refer to.
        ASSERT_TRUE(world->AddEntity(structure, true, true, false));
    }

    EntityStructure* structure = nullptr;
};

TEST_F(StockedSite, StartingConstructionStocksTheSiteBesideTheStructureAndFinishingClearsIt) {
    // A fixed seed makes the random part of the stocking repeatable between runs.
    SeedRandom(7);
    // The test expects five containers in a fixed order: wire, wood, bricks, blocks, drywall.
    structure->CreateResourceContainers(0);
    std::vector<ResourceContainer*> containers = structure->GetResourceContainers();
    ASSERT_EQ(containers.size(), 5u);
    const char* const types[5] = {"wire", "wood", "bricks", "blocks", "drywall"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(containers[i]->GetType(), types[i]);
    // A copy of the structure's bounds, used to check that no container stands inside the
    // structure.
    const zuBoundingVolume box = *structure->GetBounds();
    std::vector<int> ids;
    for (ResourceContainer* container : containers) {
        ASSERT_NE(container->GetModel(), nullptr);
        EXPECT_EQ(world->FindEntityByID(container->GetEntityID()), container);
        EXPECT_EQ(container->GetParentStructure(), structure);
        const D3DXVECTOR3 at = container->GetPosition();
        const float point[3] = {at.x, at.y, at.z};
        EXPECT_FALSE(PointInBox(point, box.min, box.max)) << container->GetType();
        // The container's model stands at its entity position in x and z.
        EXPECT_FLOAT_EQ(container->GetModelPos().x, at.x);
        EXPECT_FLOAT_EQ(container->GetModelPos().z, at.z);
        ids.push_back(container->GetEntityID());
    }
    // The material stands on pallets; the stacked boards need none.
    ASSERT_NE(containers[0]->GetPallet(), nullptr);
    EXPECT_EQ(containers[1]->GetPallet(), nullptr);
    for (size_t i = 2; i < 5; ++i) EXPECT_NE(containers[i]->GetPallet(), nullptr) << types[i];
    // The pallet is an entity of its own, registered in the world under its own ID.
    const int palletID = containers[0]->GetPallet()->GetEntityID();
    EXPECT_EQ(world->FindEntityByID(palletID), containers[0]->GetPallet());

    // Construction starting again (as after a load, when the containers are
    // back) stocks nothing more and adds nothing to the world twice.
    const size_t entities = world->GetEntities().size();
    // A second call finds the containers already there: the list stays equal and the world's
    // entity count is unchanged.
    structure->CreateResourceContainers(0);
    EXPECT_EQ(structure->GetResourceContainers(), containers);
    EXPECT_EQ(world->GetEntities().size(), entities);

    // Removal empties the list and takes both the containers and their pallets out of the world,
    // so none of the saved IDs is found afterwards.
    structure->RemoveResourceContainers();
    EXPECT_TRUE(structure->GetResourceContainers().empty());
    for (int id : ids) EXPECT_EQ(world->FindEntityByID(id), nullptr);
    EXPECT_EQ(world->FindEntityByID(palletID), nullptr);
}

// Each container raises a little dust; the emitter joins the world once, so
// the world that ends deletes it once.
TEST_F(StockedSite, EachContainerHasOneDustEmitterListedOnce) {
    // The init data is loaded only for the stocking call and cleared right after, so the emitters
    // must be built during CreateResourceContainers.
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
    structure->CreateResourceContainers(0);
    zuInitMgr::GetInstance()->Clear();
    const std::vector<zuEntity*>& effects = structure->GetSiteEffects();
    // One effect per container and in the same order, which is why effect i is checked against
    // container i's x position.
    ASSERT_EQ(effects.size(), structure->GetResourceContainers().size());
    for (size_t i = 0; i < effects.size(); ++i) {
        auto* dust = dynamic_cast<zuParticleEmitter*>(effects[i]);
        ASSERT_NE(dust, nullptr) << i;
        // Not saveable, so a saved world does not hold the dust; the containers make it again.
        EXPECT_FALSE(dust->IsSaveable()) << i;
        EXPECT_EQ(std::count(world->GetEntities().begin(), world->GetEntities().end(), effects[i]), 1) << i;
        const D3DXVECTOR3 at = dust->GetPosition();
        EXPECT_FLOAT_EQ(at.x, structure->GetResourceContainers()[i]->GetPosition().x) << i;
    }
    // One update runs with the emitters live before the world is torn down.
    world->Update(0.1f);
    world.reset();  // clears the world: each emitter deleted once
}

TEST_F(StockedSite, ALoadedContainerRejoinsItsStructureOnce) {
    TiXmlElement element("Entity");
    zuFileIO::AddTextElement(&element, "name", "brick");
    // The parent is given as the structure's entity ID, as a saved file would hold it.
    zuFileIO::WriteIntElement(&element, "parent", structure->GetEntityID());
    zuFileIO::WriteFloatElement(&element, "amount", 0.4f);
    auto* container = new ResourceContainer();
    container->SetWorld(world.get());
    container->Load(&element);
    container->LoadModel("models/box/box.qmf");
    ASSERT_TRUE(world->AddEntity(container, true, true, false));
    // Resolving twice must still list the container only once in the structure.
    container->ResolveReferences();
    container->ResolveReferences();
    EXPECT_EQ(container->GetParentStructure(), structure);
    ASSERT_EQ(structure->GetResourceContainers().size(), 1u);
    EXPECT_EQ(structure->GetResourceContainers()[0], container);
    // The amount is kept because a parent was found; compare the earlier test, where no structure
    // leaves the amount at zero.
    EXPECT_FLOAT_EQ(container->GetAmount(), 0.4f);
}

// The world numbers its entities from 0: a structure that is the world's
// first entity keeps its containers too.
TEST_F(Containers, AContainerRejoinsAStructureNumberedZero) {
    AppWorld world;
    auto* first = new EntityStructure();
    ASSERT_TRUE(world.AddEntity(first, true, true, false));
    // The first entity added to a world gets ID 0.
    ASSERT_EQ(first->GetEntityID(), 0);
    TiXmlElement element("Entity");
    zuFileIO::AddTextElement(&element, "name", "block");
    // Parent 0 is a real ID here; only -1, as written by Save, stands for no parent.
    zuFileIO::WriteIntElement(&element, "parent", 0);
    zuFileIO::WriteFloatElement(&element, "amount", 0.5f);
    auto* container = new ResourceContainer();
    container->Load(&element);
    ASSERT_TRUE(world.AddEntity(container, true, true, false));
    container->ResolveReferences();
    EXPECT_EQ(container->GetParentStructure(), first);
    EXPECT_FLOAT_EQ(container->GetAmount(), 0.5f);
    EXPECT_EQ(first->GetResourceContainers(), std::vector<ResourceContainer*>{container});
    // The list is emptied before the local world is destroyed at the end of the test, so the
    // structure no longer lists the container then.
    first->GetResourceContainers().clear();
}

}  // namespace
