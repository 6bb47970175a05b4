// Creation by class name and the kind numbers of a class chain.
#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "entities/GameEntity.h"
#include "people/Worker_Foreman.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

namespace {

// Lookups use the exact, case-sensitive class name, and failed lookups, including the empty name,
// add nothing to the registry.
TEST(EntityFactory, UnknownOrDifferentlyCasedNamesMakeNothing) {
    size_t before = EntityFactory::GetRegistry().size();
    for (const char* name : {"", "entity", "ENTITY", "worker_foreman", "NoSuchClass"})
        EXPECT_FALSE(EntityFactory::Create(name)) << name;
    EXPECT_EQ(EntityFactory::GetRegistry().size(), before);
    EntityFactory::EntityPtr entity = EntityFactory::Create("Entity");
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetClassName(), "Entity");
}

// One type record is registered under two classes, so the later registrar's class is the one
// Create builds.
zuTypeInfo s_TwiceInfo("FactoryTest_Twice", 0, nullptr);
class FirstKind : public zuEntity {};
class SecondKind : public zuEntity {
public:
    // Kind 40 tells an object of this class apart from FirstKind.
    SecondKind() { AddKind(40); }
};

TEST(EntityFactory, ASecondRegistrationOfANameReplacesTheFirst) {
    EntityRegistrar<FirstKind> first(s_TwiceInfo);
    EntityRegistrar<SecondKind> second(s_TwiceInfo);
    EntityFactory::EntityPtr entity = EntityFactory::Create("FactoryTest_Twice");
    ASSERT_TRUE(entity);
    EXPECT_TRUE(entity->HasKind(40));
}

TEST(EntityFactory, ForemanCarriesTheKindsOfItsWholeChain) {
    EntityFactory::EntityPtr foreman = EntityFactory::Create("Worker_Foreman");
    ASSERT_TRUE(foreman);
    EXPECT_EQ(foreman->GetClassName(), "Worker_Foreman");
    // The foreman carries the kinds added by each class in its chain, and none of the other kinds
    // checked.
    for (int kind : {1, 4, 21, 24, 25, 29}) EXPECT_TRUE(foreman->HasKind(kind)) << kind;
    for (int kind : {0, 2, 16, 20, 26, 27, 28, 30}) EXPECT_FALSE(foreman->HasKind(kind)) << kind;
}

// Only kinds 0 through 63 can be set, and others are dropped; RemoveKind returns true only when
// the kind was set.
TEST(EntityFactory, KindsOutsideTheSetAreIgnored) {
    zuEntity entity;
    entity.AddKind(64);
    entity.AddKind(-1);
    EXPECT_FALSE(entity.HasKind(64));
    EXPECT_FALSE(entity.HasKind(-1));
    entity.AddKind(63);
    EXPECT_TRUE(entity.HasKind(63));
    EXPECT_TRUE(entity.RemoveKind(63));
    EXPECT_FALSE(entity.RemoveKind(63));
    EXPECT_FALSE(entity.RemoveKind(7));
}

// GameEntity reports the EntityModel record with no bases counted, and only EntityModel can be
// created by name.
TEST(EntityFactory, UnregisteredBasesReportTheModelRecord) {
    GameEntity entity;
    EXPECT_EQ(entity.GetClassName(), "EntityModel");
    EXPECT_EQ(entity.GetClassBaseCount(), 0);
    EXPECT_TRUE(EntityFactory::Create("EntityModel"));
    EXPECT_FALSE(EntityFactory::Create("GameEntity"));
}

}  // namespace
