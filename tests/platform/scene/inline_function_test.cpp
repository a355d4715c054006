// The small-buffer callable: what is kept in place, that every target is
// destroyed exactly once through moves, and what reads as empty.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "common/heap_calls.h"
#include "platform/scene/inline_function.h"
#include "platform/scene/world.h"

using namespace engine;
using engine::testing::HeapCallsDuring;

namespace {

/// Counts the live copies of a target and the calls they receive.
struct Census {
    int alive = 0;
    int calls = 0;
};

/// A target of `Bytes` bytes that reports to a census.
template <std::size_t Bytes>
struct Counted {
    Census* census;
    std::array<char, Bytes> payload{};
    explicit Counted(Census& c) : census(&c) { ++census->alive; }
    Counted(const Counted& other) : census(other.census), payload(other.payload) { ++census->alive; }
    Counted(Counted&& other) noexcept : census(other.census), payload(other.payload) { ++census->alive; }
    ~Counted() { --census->alive; }
    void operator()() const { ++census->calls; }
};

template <std::size_t Bytes>
void ExpectOneLifeThroughMoves(const char* what) {
    Census census;
    {
        InlineFunction<void()> first{Counted<Bytes>(census)};
        InlineFunction<void()> second = std::move(first);
        InlineFunction<void()> third;
        third = std::move(second);
        EXPECT_FALSE(first) << what;
        EXPECT_FALSE(second) << what;
        third();
        EXPECT_EQ(census.alive, 1) << what;
        third = nullptr;
        EXPECT_EQ(census.alive, 0) << what << ": emptied, the target is gone";
    }
    EXPECT_EQ(census.calls, 1) << what;
    EXPECT_EQ(census.alive, 0) << what;
}

}  // namespace

TEST(InlineFunction, ALambdaHoldingHandlesIsKeptInPlace) {
    World world;
    Handle<GameObject> first(world.CreateObject("First"));
    Handle<GameObject> second(world.CreateObject("Second"));
    int seen = 0;
    // The same lambda in a std::function goes to the heap: a handle's copy is not trivial.
    const long heapCalls = HeapCallsDuring([&] {
        InlineFunction<void()> action = [first, second, &seen] { seen = (first ? 1 : 0) + (second ? 1 : 0); };
        InlineFunction<void()> moved = std::move(action);
        moved();
    });
    EXPECT_EQ(heapCalls, 0);
    EXPECT_EQ(seen, 2);
    // The contrast, which also shows the counter counts.
    const long stdFunctionCalls = HeapCallsDuring([&] {
        std::function<void()> action = [first, second, &seen] { seen = (first ? 1 : 0) + (second ? 1 : 0); };
        action();
    });
    EXPECT_GT(stdFunctionCalls, 0);
}

TEST(InlineFunction, EveryTargetLivesOnceThroughMovesInPlaceOrOnTheHeap) {
    ExpectOneLifeThroughMoves<8>("in place");
    ExpectOneLifeThroughMoves<200>("on the heap");
    EXPECT_TRUE(InlineFunction<void()>::kStoredInPlace<Counted<8>>);
    EXPECT_FALSE(InlineFunction<void()>::kStoredInPlace<Counted<200>>);
}

TEST(InlineFunction, EmptySourcesMakeAnEmptyFunctionAndArgumentsPassThrough) {
    EXPECT_FALSE(InlineFunction<void()>(std::function<void()>{}));
    EXPECT_FALSE(InlineFunction<void()>(static_cast<void (*)()>(nullptr)));
    EXPECT_TRUE(InlineFunction<void()>(std::function<void()>([] {})));

    InlineFunction<int(int, const std::string&)> measure = [](int base, const std::string& text) {
        return base + int(text.size());
    };
    EXPECT_EQ(measure(40, "ab"), 42);
}
