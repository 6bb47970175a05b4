// The application base: singleton, handler registry and activation.
#include "framework/App.h"
#include "tests/common/SingletonSlot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Handlers registered for the same message all run, in registration order. For 0x8001 with w=2 and
// l=3, the first handler pushes 2+3=5 and the third pushes 2*10=20, while the 0x8002 handler is
// skipped. HandleMessage returns 0 once handlers have run.
TEST(zuApp, HandlerRegistryRunsEveryMatchInOrderElseTheDefault) {
    // Declared before the app, so it is destroyed after the app's destructor has run.
    SingletonSlotGuard<zuApp> keep;
    zuApp app("a", "b");
    EXPECT_EQ(zuApp::GetInstance(), &app);
    std::vector<int> calls;
    app.RegisterMessageHandler([&](WPARAM w, LPARAM l) { calls.push_back(static_cast<int>(w + l)); }, 0x8001);
    app.RegisterMessageHandler([&](WPARAM, LPARAM) { calls.push_back(-1); }, 0x8002);
    app.RegisterMessageHandler([&](WPARAM w, LPARAM) { calls.push_back(static_cast<int>(w * 10)); }, 0x8001);

    EXPECT_EQ(app.HandleMessage(nullptr, 0x8001, 2, 3), 0);
    EXPECT_EQ(calls, (std::vector<int>{5, 20}));
    calls.clear();
    app.HandleMessage(nullptr, 0x8003, 0, 0);  // nobody: default procedure
    EXPECT_TRUE(calls.empty());
}

TEST(zuApp, SetInactiveStoresAndCallsTheCallback) {
    SingletonSlotGuard<zuApp> keep;
    zuApp app("a", "b");
    app.SetInactive(true);  // no callback: only stored
    EXPECT_TRUE(app.IsInactive());
    std::vector<bool> seen;
    // Only changes made after this call reach the callback; the earlier SetInactive(true) is not
    // replayed, so seen holds just false, then true.
    app.SetActivationCallback([&](bool inactive) { seen.push_back(inactive); });
    app.SetInactive(false);
    app.SetInactive(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(zuApp, BaseShutdownPostsQuitCode0EveryTime) {
    SingletonSlotGuard<zuApp> keep;
    zuApp app("a", "b");
    // Two passes show that every Shutdown call posts WM_QUIT with code 0, not just the first. The
    // queue is reset each pass so PeekMessageA sees only this call's message.
    for (int i = 0; i < 2; ++i) {
        win32::ResetMessageQueue();
        EXPECT_TRUE(app.Shutdown());
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(msg.wParam, 0u);
    }
}

TEST(zuApp, InstanceIsClearedWhenDestroyed) {
    SingletonSlotGuard<zuApp> keep;
    { zuApp app("a", "b"); }
    // Leaving the block destroys the app, which must empty the slot it filled.
    EXPECT_EQ(zuApp::GetInstance(), nullptr);
}

// A second instance takes the slot; the first one going must not empty it.
TEST(zuApp, OnlyTheInstanceInTheSlotClearsIt) {
    SingletonSlotGuard<zuApp> keep;
    auto first = std::make_unique<zuApp>("a", "b");
    {
        zuApp second("c", "d");
        EXPECT_EQ(zuApp::GetInstance(), &second);
        // Destroying the earlier instance while the second one owns the slot must leave the slot
        // pointing at the second.
        first.reset();
        EXPECT_EQ(zuApp::GetInstance(), &second);
    }
    // Only the destruction of the instance actually in the slot clears it.
    EXPECT_EQ(zuApp::GetInstance(), nullptr);
}

}  // namespace
