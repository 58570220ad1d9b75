// Work asked for from another thread and done at the editor's next tick.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/gui/DeferredGuiAction.h"
#include "support/EditorHarness.h"

namespace {

TEST(DeferredGuiActionTest, RequestsFromAnotherThreadRunOnceAtTheNextTickInOrder) {
    DeferredGuiActions actions;
    std::vector<int> ran;
    // Registering does not request, so the first run finds nothing to do.
    DeferredGuiAction first(&actions, [&] { ran.push_back(1); });
    DeferredGuiAction second(&actions, [&] { ran.push_back(2); });
    actions.RunRequested();
    EXPECT_TRUE(ran.empty());

    // Requests from another thread are only recorded; nothing runs until RunRequested.
    std::thread([&] {
        second.Request();
        first.Request();
        first.Request();
    }).join();
    actions.RunRequested();
    // Actions run in registration order, not request order, and the repeated request for first
    // runs it once.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    actions.RunRequested();
    // Running clears each request, so a further run does nothing.
    EXPECT_EQ(ran.size(), 2u);
    {
        DeferredGuiAction gone(&actions, [&] { ran.push_back(3); });
        EXPECT_EQ(actions.Count(), 3u);
    }
    // An action unregisters itself when destroyed.
    EXPECT_EQ(actions.Count(), 2u);
}

TEST(DeferredGuiActionTest, WorkThatFailsRemovesOrRequestsAgainLeavesTheOthersRunning) {
    DeferredGuiActions actions;
    std::vector<int> ran;
    std::unique_ptr<DeferredGuiAction> removed;
    DeferredGuiAction* again = nullptr;
    // Destroying a requested action from running work skips it, a later action requested here
    // still runs in the same pass, and the throw does not stop the pass.
    DeferredGuiAction failing(&actions, [&] {
        ran.push_back(1);
        removed.reset();
        again->Request();
        throw std::runtime_error("failed");
    });
    removed = std::make_unique<DeferredGuiAction>(&actions, [&] { ran.push_back(2); });
    DeferredGuiAction last(&actions, [&] { ran.push_back(3); });
    again = &last;
    failing.Request();
    removed->Request();
    actions.RunRequested();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // last ran, so its request was cleared.
    EXPECT_FALSE(last.IsRequested());

    // A request made by its own work waits for the next tick.
    DeferredGuiAction* self = nullptr;
    DeferredGuiAction repeating(&actions, [&] { self->Request(); });
    self = &repeating;
    repeating.Request();
    actions.RunRequested();
    EXPECT_TRUE(repeating.IsRequested());
}

TEST(DeferredGuiActionTest, TheUIRootRunsRequestedActionsAtItsTick) {
    EditorHarness h;
    ASSERT_TRUE(h.root.Open());
    int ran = 0;
    DeferredGuiAction action(h.root.GetDeferredActions(), [&] { ++ran; });
    action.Request();
    // Idle is the root's tick and runs whatever was requested.
    h.root.Idle();
    EXPECT_EQ(ran, 1);
}

}  // namespace
