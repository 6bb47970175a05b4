// Entity ids, queued changes during an update, release by name and the
// debug display cycle of the world.
#include "terrain/QuadTree.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// An entity whose update runs a test's action once.
class ActingEntity : public zuEntity {
public:
    // The test's step for the next update. When it is empty, an update only counts.
    std::function<void()> action;
    // How many times the world called Update on this entity. The tests read it to see whether an
    // entity was walked in a given update.
    int updates = 0;
    void Update(float) override {
        ++updates;
        if (action) {
            // The action is copied and cleared before it runs. It therefore fires on the first
            // update only, and an action that assigns a new one leaves that new one in place for a
            // later update.
            std::function<void()> once = action;
            action = nullptr;
            once();
        }
    }
};

// Returns a new entity carrying the given id. The world keeps it once AddEntity accepts it. Where
// a refusal is expected, the caller must free it, as the unique_ptrs below do.
zuEntity* WithID(int id) {
    zuEntity* entity = new zuEntity();
    entity->SetEntityID(id);
    return entity;
}

// The new id is one past the run of consecutive ids that starts at the smallest id held, whatever
// order they were added in. So {0,1,2,5} gives 3, {4,5} gives 6 because the run starts at 4, {1}
// gives 2, and an empty world gives 0.
TEST(WorldIds, NewIdFollowsTheRunFromTheSmallest) {
    struct Case {
        std::vector<int> existing;
        int expected;
    } cases[] = {{{}, 0}, {{0, 1, 2, 5}, 3}, {{4, 5}, 6}, {{5, 1, 0, 2}, 3}, {{1}, 2}};
    for (const Case& c : cases) {
        zuWorld world;
        // With the third argument false, the entity keeps the id WithID gave it.
        for (int id : c.existing) ASSERT_TRUE(world.AddEntity(WithID(id), true, false, false));
        zuEntity* added = new zuEntity();
        // With the third argument true, the world picks the id, and the id list must stay sorted
        // after each addition.
        ASSERT_TRUE(world.AddEntity(added, true, true, false));
        EXPECT_EQ(added->GetEntityID(), c.expected);
        EXPECT_TRUE(std::is_sorted(world.GetEntityIDs().begin(), world.GetEntityIDs().end()));
    }
}

TEST(WorldIds, NegativeAndTakenIdsAreRefused) {
    zuWorld world;
    ASSERT_TRUE(world.AddEntity(WithID(3), true, false, false));
    std::unique_ptr<zuEntity> same(WithID(3)), negative(WithID(-2));
    // Each refusal leaves the world unchanged: one entity, one id.
    EXPECT_FALSE(world.AddEntity(same.get(), true, false, false));
    EXPECT_FALSE(world.AddEntity(negative.get(), true, false, false));
    // A null entity is refused even when the world is asked to choose its id.
    EXPECT_FALSE(world.AddEntity(nullptr, true, true, false));
    EXPECT_EQ(world.GetEntities().size(), 1u);
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({3}));
}

// Listed twice, an entity would be deleted twice when the world clears.
TEST(WorldIds, AnEntityAlreadyListedIsNotAddedAgain) {
    zuWorld world;
    zuEntity* entity = new zuEntity();
    ASSERT_TRUE(world.AddEntity(entity, true, true, false));
    const int id = entity->GetEntityID();
    EXPECT_FALSE(world.AddEntity(entity, true, true, false));
    EXPECT_FALSE(world.AddEntity(entity, true, false, false));
    // Queued and then applied, it still joins only once.
    EXPECT_FALSE(world.AddEntity(entity, true, true, true));
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities(), std::vector<zuEntity*>({entity}));
    EXPECT_EQ(entity->GetEntityID(), id);
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({id}));
}

TEST(WorldIds, DeletingFreesTheIdButTheQueueDoesNot) {
    zuWorld world;
    zuEntity* first = new zuEntity();
    zuEntity* second = new zuEntity();
    world.AddEntity(first, true, true, false);
    world.AddEntity(second, true, true, false);
    // Deleting at once drops the first entity's id 0, leaving only the second's id 1.
    world.DeleteEntity(first, false);
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({1}));
    // Deferred deletion empties the entity list at the next update, yet leaves id 1 in the id
    // list.
    world.DeleteEntity(second, true);
    world.Update(0.1f);
    EXPECT_TRUE(world.GetEntities().empty());
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({1}));
}

TEST(WorldUpdate, AnEntityAddedDuringAnUpdateJoinsAtTheNextWithANewId) {
    zuWorld world;
    ActingEntity* actor = new ActingEntity();
    world.AddEntity(actor, true, true, false);
    zuEntity* child = WithID(0);  // already taken: the queue hands out a new one
    // Inside an update AddEntity returns false, because the entity is only queued.
    actor->action = [&] { EXPECT_FALSE(world.AddEntity(child, true, false, false)); };
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities().size(), 1u);
    // Waiting in the queue it is already the world's.
    EXPECT_TRUE(world.Holds(child));
    // The queued entity joins at this update. It gets id 1, the next after the actor's 0, and is
    // bound to this world.
    world.Update(0.1f);
    ASSERT_EQ(world.GetEntities().size(), 2u);
    EXPECT_EQ(child->GetEntityID(), 1);
    EXPECT_EQ(child->GetWorld(), &world);
    EXPECT_TRUE(world.Holds(child));
    // Taken out, it is no longer.
    ASSERT_TRUE(world.RemoveEntity(child));
    EXPECT_FALSE(world.Holds(child));
    EXPECT_FALSE(world.Holds(nullptr));
    delete child;
}

TEST(WorldUpdate, RemovingDuringAnUpdateTakesEffectAtTheNext) {
    zuWorld world;
    ActingEntity* actor = new ActingEntity();
    ActingEntity* other = new ActingEntity();
    world.AddEntity(actor, true, true, false);
    world.AddEntity(other, true, true, false);
    actor->action = [&] {
        // Inside an update, removal returns false, yet it detaches the entity from the world at
        // once.
        EXPECT_FALSE(world.RemoveEntity(other));
        EXPECT_EQ(other->GetWorld(), nullptr);
    };
    world.Update(0.1f);
    // The entity is still listed after the update in which it was removed.
    EXPECT_EQ(world.GetEntities().size(), 2u);
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities().size(), 1u);
    EXPECT_EQ(world.GetUpdatableEntities().size(), 1u);
    // It was walked exactly once over the two updates.
    EXPECT_EQ(other->updates, 1);
    // Removal handed ownership back, so the test frees it.
    delete other;
}

TEST(WorldUpdate, PausedWorldUpdatesNothing) {
    zuWorld world;
    ActingEntity* actor = new ActingEntity();
    world.AddEntity(actor, true, true, false);
    world.SetPaused(true);
    world.Update(0.1f);
    // A paused update walks no entity.
    EXPECT_EQ(actor->updates, 0);
    world.SetPaused(false);
    world.Update(0.1f);
    EXPECT_EQ(actor->updates, 1);
}

TEST(WorldRelease, ReleasingByNameTakesEntitiesOutOfEveryList) {
    zuWorld world;
    zuEntity* a = new zuEntity();
    zuEntity* b = new zuEntity();
    zuEntity* keep = new zuEntity();
    a->SetName("Crate");
    b->SetName("Crate");
    keep->SetName("crate");  // the name is compared exactly
    for (zuEntity* e : {a, keep, b}) world.AddEntity(e, true, true, false);
    // Ids were 0 for a, 1 for keep and 2 for b. Releasing both "Crate" entities returns 2 and
    // leaves only keep's id 1, with keep still in both the entity list and the updatable list.
    EXPECT_EQ(world.ReleaseEntitiesByName("Crate"), 2);
    EXPECT_EQ(world.GetEntities(), std::vector<zuEntity*>({keep}));
    EXPECT_EQ(world.GetUpdatableEntities(), std::vector<zuEntity*>({keep}));
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({1}));
    world.Update(0.1f);  // nothing dangling is walked
}

TEST(WorldRelease, ReleasingByNameDuringAnUpdateWaitsForTheNext) {
    zuWorld world;
    ActingEntity* actor = new ActingEntity();
    ActingEntity* target = new ActingEntity();
    target->SetName("Pallet");
    world.AddEntity(actor, true, true, false);
    world.AddEntity(target, true, true, false);
    // Releasing inside an update already counts the match and returns 1, but the target stays
    // listed.
    actor->action = [&] { EXPECT_EQ(world.ReleaseEntitiesByName("Pallet"), 1); };
    world.Update(0.1f);
    // The target was still walked in the update that released it.
    EXPECT_EQ(target->updates, 1);
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities().size(), 1u);
    EXPECT_EQ(world.GetUpdatableEntities().size(), 1u);
    // After the second update, only the actor and its id 0 remain.
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({0}));
}

TEST(WorldRelease, AnEntityDeletedBeforeItsQueuedReleaseIsNotReleasedAgain) {
    zuWorld world;
    ActingEntity* actor = new ActingEntity();
    ActingEntity* target = new ActingEntity();
    target->SetName("Pallet");
    world.AddEntity(actor, true, true, false);
    world.AddEntity(target, true, true, false);
    actor->action = [&] { world.ReleaseEntitiesByName("Pallet"); };
    world.Update(0.1f);
    // The target is deleted between updates while its release is still queued. The second update
    // must then skip the entry for the freed entity and leave the actor alone.
    world.DeleteEntity(target, false);
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities(), std::vector<zuEntity*>({actor}));
    EXPECT_EQ(world.GetEntityIDs(), std::vector<int>({0}));
}

// Every interleaving of adding, removing, releasing and deleting one entity
// ends with that entity destroyed exactly once, never walked after it is
// gone, and holding no id that belongs to another entity.
class CountingEntity : public ActingEntity {
public:
    // Counts its own destruction in the caller's integer, so the test can check how many times it
    // was destroyed.
    explicit CountingEntity(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountingEntity() override { ++*m_Destroyed; }

private:
    // Owned by the test, and it must outlive the entity.
    int* m_Destroyed;
};

TEST(WorldQueues, EveryInterleavingDestroysTheEntityOnce) {
    // The world holds an updatable actor (id 0) whose first update runs the
    // case's "during" step. The target, named "Pallet", carries id 0 as well,
    // so that releasing the id it carries without holding it shows.
    struct Case {
        // Shown by SCOPED_TRACE when a check fails.
        const char* name;
        // Steps run before the first update, inside it through the actor, and between the two
        // updates. An empty step is skipped.
        std::function<void(zuWorld&, zuEntity*)> before, during, between;
        bool inWorld;              // the target is in the entity list at the end
        bool testOwns;             // the world gave the target back to the test
    };
    // Adds at once, with an id chosen by the world.
    auto add = [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, true, false); };
    const Case cases[] = {
        {"deferred add, then immediate delete",
         [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, false, true), w.DeleteEntity(e, false); }, nullptr,
         nullptr, false, false},
        {"deferred add, then immediate removal",
         [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, false, true), w.RemoveEntity(e); }, nullptr, nullptr,
         false, true},
        {"deferred add twice",
         [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, false, true), w.AddEntity(e, true, false, true); },
         nullptr, nullptr, true, false},
        {"deferred add, then immediate add",
         [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, false, true), w.AddEntity(e, true, true, false); },
         nullptr, nullptr, true, false},
        {"deferred delete, then immediate delete",
         [&](zuWorld& w, zuEntity* e) { add(w, e), w.DeleteEntity(e, true), w.DeleteEntity(e, false); }, nullptr,
         nullptr, false, false},
        {"deferred delete twice",
         [&](zuWorld& w, zuEntity* e) { add(w, e), w.DeleteEntity(e, true), w.DeleteEntity(e, true); }, nullptr,
         nullptr, false, false},
        {"deferred delete, then immediate removal",
         [&](zuWorld& w, zuEntity* e) { add(w, e), w.DeleteEntity(e, true), w.RemoveEntity(e); }, nullptr, nullptr,
         false, true},
        {"delete twice during an update", add,
         [](zuWorld& w, zuEntity* e) { w.DeleteEntity(e, false), w.DeleteEntity(e, false); }, nullptr, false,
         false},
        {"add during an update, then delete between updates", nullptr,
         [](zuWorld& w, zuEntity* e) { w.AddEntity(e, true, false, false); },
         [](zuWorld& w, zuEntity* e) { w.DeleteEntity(e, false); }, false, false},
        {"remove during an update, then delete between updates", add,
         [](zuWorld& w, zuEntity* e) { w.RemoveEntity(e); }, [](zuWorld& w, zuEntity* e) { w.DeleteEntity(e, false); },
         false, false},
        {"release during an update, then delete in it", add,
         [](zuWorld& w, zuEntity* e) { w.ReleaseEntitiesByName("Pallet"), w.DeleteEntity(e, false); }, nullptr,
         false, false},
        {"release during an update, then removal between updates", add,
         [](zuWorld& w, zuEntity*) { w.ReleaseEntitiesByName("Pallet"); },
         [](zuWorld& w, zuEntity* e) { w.RemoveEntity(e); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        // A fresh target is made for each case, since most cases end with the world destroying it.
        CountingEntity* target = new CountingEntity(&destroyed);
        target->SetEntityID(0);
        target->SetName("Pallet");
        {
            zuWorld world;
            ActingEntity* actor = new ActingEntity();
            actor->SetEntityID(0);
            // The actor keeps id 0, the same id the target carries.
            ASSERT_TRUE(world.AddEntity(actor, true, false, false));
            if (c.before) c.before(world, target);
            // The during step runs from the actor's first update.
            if (c.during) actor->action = [&] { c.during(world, target); };
            world.Update(0.1f);
            if (c.between) c.between(world, target);
            world.Update(0.1f);
            const std::vector<zuEntity*>& entities = world.GetEntities();
            // Whether the target is listed after both updates, and never more than once.
            EXPECT_EQ(std::count(entities.begin(), entities.end(), target), c.inWorld ? 1 : 0);
            EXPECT_EQ(std::count(entities.begin(), entities.end(), actor), 1);
            const std::vector<int>& ids = world.GetEntityIDs();
            // Whatever happens to the target, whose carried id is also 0, the actor's id must stay
            // in the sorted id list.
            EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), actor->GetEntityID())) << "the actor keeps its id";
            // Before the world goes out of scope, only a target that ended neither listed nor
            // handed back may already be destroyed, and only once.
            EXPECT_EQ(destroyed, !c.inWorld && !c.testOwns ? 1 : 0);
        }
        // The world is gone here, so a listed target was freed with it. A target handed back is
        // freed by the test.
        if (c.testOwns) delete target;
        // Every case ends with exactly one destruction.
        EXPECT_EQ(destroyed, 1);
    }
}

// Each call moves the step on by one, wrapping after 3. Axes show on models at step 1 only, and
// the debug ray is on at step 3 only.
TEST(WorldDebug, FourCyclesReturnToStepZero) {
    zuWorld world;
    zuEntityModel* model = new zuEntityModel();
    world.AddEntity(model, true, true, false);
    struct Step {
        int step;
        bool axes, ray;
    } steps[] = {{1, true, false}, {2, false, false}, {3, false, true}, {0, false, false}};
    for (const Step& s : steps) {
        world.CycleDebugDisplay();
        EXPECT_EQ(world.GetDebugDisplayStep(), s.step);
        EXPECT_EQ(model->IsShowingAxes(), s.axes) << s.step;
        EXPECT_EQ(world.IsDebugRayOn(), s.ray) << s.step;
    }
}

TEST(WorldQueries, NamesIgnoreCaseAndKindsSelect) {
    zuWorld world;
    zuEntity* plain = new zuEntity();
    zuEntityModel* model = new zuEntityModel();
    plain->SetName("Gate");
    model->SetName("GATE");
    world.AddEntity(plain, true, true, false);
    world.AddEntity(model, true, true, false);
    // Names match ignoring case, and the first match in the list is returned: plain was added
    // first.
    EXPECT_EQ(world.FindEntityByName("gate"), plain);
    std::vector<zuEntity*> found;
    // Every case-insensitive match is collected and counted.
    EXPECT_EQ(world.FindEntitiesByName("gAtE", found), 2);
    // Ids were handed out in the order of adding, plain 0 and model 1. An id that is not held
    // gives null.
    EXPECT_EQ(world.FindEntityByID(1), model);
    EXPECT_EQ(world.FindEntityByID(7), nullptr);
    // Only the model has kind 4; the plain entity does not.
    EXPECT_EQ(world.GetEntitiesOfKind(4), std::vector<zuEntity*>({model}));
}

// The per-kind lists are kept between queries: every change to the list or to
// a listed entity's kinds must show in the next answer, in the list's order.
TEST(WorldQueries, KindListsFollowAddsRemovalsAndKindChanges) {
    zuWorld world;
    const int kind = 20;
    std::vector<zuEntity*> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(new zuEntity());
        // Even indexes get the kind, so the first answer is made[0], made[2], made[4].
        if (i % 2 == 0) made.back()->AddKind(kind);
        world.AddEntity(made.back(), true, true, false);
    }
    // Recomputes the answer from scratch from the entity list, in its order, to compare with the
    // kept lists.
    auto expected = [&world, kind] {
        std::vector<zuEntity*> out;
        for (zuEntity* e : world.GetEntities())
            if (e->HasKind(kind)) out.push_back(e);
        return out;
    };
    const std::vector<zuEntity*> first = {made[0], made[2], made[4]};
    EXPECT_EQ(world.EntitiesOfKind(kind), first);
    // Each change takes a different path: adding a kind to a listed entity, removing one,
    // deleting, adding a new entity with the kind, and removing an entity that has it.
    const std::function<void()> changes[] = {
        [&] { made[3]->AddKind(kind); },
        [&] { made[0]->RemoveKind(kind); },
        [&] { world.DeleteEntity(made[2], false); },
        [&] {
            zuEntity* late = new zuEntity();
            late->AddKind(kind);
            world.AddEntity(late, true, true, false);
        },
        [&] { world.RemoveEntity(made[4]); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // Both queries must show the change at once; i names the failing change.
        EXPECT_EQ(world.EntitiesOfKind(kind), expected()) << i;
        EXPECT_EQ(world.GetEntitiesOfKind(kind), expected()) << i;
    }
    // made[4] was removed, not deleted, so the world no longer frees it.
    delete made[4];
    // Kinds -1 and 64 give empty answers.
    EXPECT_TRUE(world.EntitiesOfKind(-1).empty());
    EXPECT_TRUE(world.EntitiesOfKind(64).empty());
}

// Sizes of zero or below give no quadtree instead of one that never stops dividing.
TEST(WorldTerrain, CreatingATerrainOfNegativeSizeReturns) {
    zuWorld world;
    // Both size arguments are negative.
    world.CreateTerrain("", -512.0f, 10.0f, -512.0f, false);
    // A quadtree object still exists, but it holds no nodes.
    ASSERT_NE(world.GetQuadTree(), nullptr);
    EXPECT_EQ(world.GetQuadTree()->GetNodeCount(), 0);
}

}  // namespace
