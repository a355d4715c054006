// Multicast callbacks: order, subscriptions that end with their owner,
// changes during a raise, exceptions, and subscribing without the heap.

#include <gtest/gtest.h>

#include "common/heap_calls.h"
#include "platform/scene/event.h"
#include "platform/scene/world.h"

using namespace engine;

TEST(Events, HandlersRunInSubscriptionOrderAndEndWithTheirSubscription) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription first = event.Add([&](int v) { calls.push_back("first " + std::to_string(v)); });
    {
        // Dropped at the closing brace, which ends the subscription, so the raise with 2 reaches
        // only the first handler.
        Subscription second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(Events, AddedDuringARaiseWaitsAndRemovedDuringARaiseIsSkipped) {
    Event<> event;
    std::vector<std::string> calls;
    // Both are captured by reference in the adder, so they are declared before it and outlive its
    // subscription.
    Subscription late;
    Subscription victim;
    Subscription adder = event.Add([&] {
        calls.push_back("adder");
        // The adder runs in both raises. Without this check the second raise would subscribe again
        // and overwrite the subscription whose turn is still to come.
        if (!late.Active()) late = event.Add([&] { calls.push_back("late"); });
        victim.Reset();
    });
    // Subscribed behind the adder, so its turn has not come when the adder resets it.
    victim = event.Add([&] { calls.push_back("victim"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "late"}));
}

TEST(Events, AThrowingHandlerStopsTheOnesBehindItForThatRaise) {
    Event<> event;
    int behind = 0;
    Subscription thrower = event.Add([] { throw std::runtime_error("handler failed"); });
    Subscription after = event.Add([&] { ++behind; });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    EXPECT_EQ(behind, 0);
    thrower.Reset();
    // The earlier exception left the event usable: with the thrower gone, the handler behind it
    // gets its first call.
    event.Raise();
    EXPECT_EQ(behind, 1);
}

TEST(Events, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription survivor;
    {
        Event<> event;
        survivor = event.Add([] {});
        EXPECT_TRUE(survivor.Active());
    }
    // The event died first, so the subscription reads inactive, and resetting it afterwards must
    // also do no harm.
    EXPECT_FALSE(survivor.Active());
    survivor.Reset();
}

TEST(Events, RaiseSubscribedByReachesOnlyHandlersHeldAtTheMark) {
    Event<int> event;
    std::vector<std::string> calls;
    Subscription kept = event.Add([&](int) { calls.push_back("kept"); });
    Subscription gone = event.Add([&](int) { calls.push_back("gone"); });
    const auto mark = event.MarkNow();
    Subscription later = event.Add([&](int) { calls.push_back("later"); });
    gone.Reset();  // its subscriber was destroyed before the delayed raise
    // Of the three handlers, one was removed and one was added after the mark, which leaves only
    // "kept".
    event.RaiseSubscribedBy(mark, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST(Events, AComponentsFirstSubscriptionsInARunningLevelTouchNoHeap) {
    World world;
    Handle<GameObject> owner(world.CreateObject("Owner"));
    Event<int> event;  // made with its component, when the level loads
    int total = 0;
    std::vector<Subscription> subscriptions;
    // Room is made before the measurement, so the vector's own growth is not counted as a heap
    // call of the event.
    subscriptions.reserve(Event<int>::kHandlersReserved);
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (std::size_t i = 0; i < Event<int>::kHandlersReserved; ++i)
            subscriptions.push_back(event.Add([owner, &total](int value) { total += owner ? value : 0; }));
        event.Raise(10);
        // Unsubscribing is measured too; it comes after the raise, so the total still includes
        // this handler's 10.
        subscriptions.front().Reset();
    });
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(total, 10 * int(Event<int>::kHandlersReserved));
    EXPECT_EQ(event.Count(), Event<int>::kHandlersReserved - 1);
}

TEST(Events, ClearInsideARaiseReleasesEveryHandlerAtOnceAndTheRunningOneWhenItReturns) {
    Event<> event;
    auto token = std::make_shared<int>(0);  // every handler's capture holds a share of it
    std::vector<std::string> calls;
    // No share count can be negative, so -1 would show that the handler never got past Clear.
    long sharesRightAfterClear = -1;
    event.AddForever([&, token] {
        calls.push_back("clearer");
        event.AddForever([token] {});  // waits for the next raise, and is cleared with the rest
        event.Clear();
        // Four shares exist before Clear: the test's, this handler's, the waiting one's and the
        // one behind. Clear drops the last two at once, while this handler's captures must stay
        // alive because it is still running and reads them here.
        sharesRightAfterClear = token.use_count();
    });
    event.AddForever([&calls, token] { calls.push_back("behind"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"clearer"}));
    EXPECT_EQ(sharesRightAfterClear, 2) << "only this test and the running clearer hold it";
    EXPECT_EQ(token.use_count(), 1) << "the clearer goes once it returns";
    EXPECT_TRUE(event.Empty());

    // Clearing inside a raise must leave the event fit for new handlers and further raises.
    event.AddForever([&calls] { calls.push_back("next level"); });
    event.Raise();
    EXPECT_EQ(calls.back(), "next level");
}

TEST(Events, AHandlerAddedAndClearedEveryLevelNeitherPilesUpNorTouchesTheHeap) {
    Event<> slot;  // a long-lived continuation slot, filled once per level and emptied after it fires
    auto token = std::make_shared<int>(0);
    auto level = [&] {
        slot.AddForever([token] {});
        slot.Raise();
        slot.Clear();
    };
    // One level runs unmeasured, so storage set up on first use is not counted against the twenty
    // that follow.
    level();
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (int i = 0; i < 20; ++i) level();
    });
    // Only the test's own share is left after 21 levels, so no cleared handler was kept.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(heapCalls, 0);
}
