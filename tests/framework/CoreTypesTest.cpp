// Type records, singletons, reference counting and events.
#include "framework/Event.h"
#include "framework/RefCountable.h"
#include "framework/Singleton.h"
#include "framework/TypeInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// IsDerivedFrom walks from a record through its base pointers. A record counts as derived from
// itself, and a record with a null base matches only itself.
TEST(zuTypeInfo, DerivationFollowsTheBaseChain) {
    zuTypeInfo root("[Glyph]", 0, nullptr);
    zuTypeInfo widget("[Widget]", 1, &root);
    zuTypeInfo button("[Button]", 1, &widget);
    zuTypeInfo entity("BlockedTerrainDecal", 0, nullptr);
    EXPECT_TRUE(button.IsDerivedFrom(&button));
    EXPECT_TRUE(button.IsDerivedFrom(&root));
    EXPECT_FALSE(root.IsDerivedFrom(&button));
    EXPECT_FALSE(entity.IsDerivedFrom(&root));
    EXPECT_TRUE(entity.IsDerivedFrom(&entity));
}

// TypeInfoCast needs nothing from an object but a GetTypeInfo method returning its record.
struct Typed {
    const zuTypeInfo* info;
    const zuTypeInfo* GetTypeInfo() const { return info; }
};

TEST(zuTypeInfo, CastReturnsTheObjectOnlyForItsChain) {
    zuTypeInfo base("[Base]", 0, nullptr), derived("[Derived]", 1, &base), other("[Other]", 0, nullptr);
    Typed object{&derived};
    EXPECT_EQ(TypeInfoCast(&object, &base), &object);
    EXPECT_EQ(TypeInfoCast(&object, &other), nullptr);
    // A null object gives null without its type being asked for.
    EXPECT_EQ(TypeInfoCast<Typed>(nullptr, &base), nullptr);
}

struct Counted : IRefCountable {
    explicit Counted(bool* gone) : gone(gone) {}
    ~Counted() override { *gone = true; }
    bool* gone;
};

// AddRef returns the count before the increment (0, then 1). Release returns the count after the
// decrement, and the release that reaches 0 deletes the object.
TEST(IRefCountable, AddRefReturnsOldCountAndTheLastReleaseDeletes) {
    bool gone = false;
    auto* object = new Counted(&gone);
    EXPECT_EQ(object->AddRef(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(gone);

    gone = false;
    (new Counted(&gone))->Release();  // count 0: released at once
    EXPECT_TRUE(gone);
}

struct Base1 { virtual ~Base1() = default; int padding = 0; };
// Base1 is polymorphic and listed first, so the zuSingleton part need not start at the object's
// address. The test checks that GetSingleton still gives the whole Manager.
struct Manager : Base1, zuSingleton<Manager> { int value = 7; };

TEST(zuSingleton, StoresTheCompleteObjectAndClearsOnDestruction) {
    EXPECT_EQ(Manager::GetSingleton(), nullptr);
    {
        Manager m;
        EXPECT_EQ(Manager::GetSingleton(), &m);
        EXPECT_EQ(Manager::GetSingleton()->value, 7);
    }
    EXPECT_EQ(Manager::GetSingleton(), nullptr);
}

TEST(zuEvent, DispatchCallsListenersOfTheIdInOrderWithCopies) {
    std::vector<int> calls;
    zuEvent::AddListener(EVENT_DEVICE_LOST, [&](zuEvent e) { calls.push_back(e.id * 10); });
    zuEvent::AddListener(EVENT_DEVICE_RESTORED, [&](zuEvent) { calls.push_back(99); });
    zuEvent::AddListener(EVENT_DEVICE_LOST, [&](zuEvent e) {
        e.payload = 5;  // its own copy
        calls.push_back(static_cast<int>(e.payload));
    });
    // A null listener is accepted and skipped on dispatch: only two entries appear.
    zuEvent::AddListener(EVENT_DEVICE_LOST, nullptr);
    zuEvent lost(EVENT_DEVICE_LOST);
    zuEvent::Dispatch(lost);
    EXPECT_EQ(calls, (std::vector<int>{-10, 5}));
    EXPECT_EQ(lost.payload, 0u);
    calls.clear();
    // An id with no listeners calls nothing.
    zuEvent::Dispatch(zuEvent(42));
    EXPECT_TRUE(calls.empty());
    // The listener list is static and shared by every test, so it is emptied here.
    zuEvent::ClearListeners();
}

}  // namespace
