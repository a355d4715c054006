// Invariant checks: the always-on ones stop the program in every build; the
// debug ones stop it in the sanitizer build and are never evaluated elsewhere.

#include <gtest/gtest.h>

#include "platform/scene/address_sanitizer.h"
#include "platform/scene/check.h"
#include "platform/scene/world.h"

using namespace engine;

TEST(ChecksDeathTest, ADeadHandleDereferencedStopsTheProgramInEveryBuild) {
    World world;
    Handle<GameObject> gone = world.CreateObject("Gone");
    world.Destroy(*gone);
    world.StepFrames(1);
    EXPECT_DEATH(static_cast<void>(gone->name), "check failed: .*dereferenced a handle whose target is gone");
}

TEST(ChecksDeathTest, DebugChecksRunExactlyWhereTheSanitizersDo) {
    // The sanitizer preset turns them on; a build that loses the define fails here.
    EXPECT_EQ(kDebugChecks, kAddressSanitizer);
    int evaluations = 0;
    auto broken = [&evaluations] {
        ++evaluations;
        return false;
    };
    if constexpr (kDebugChecks) {
        EXPECT_DEATH(BR_DEBUG_CHECK(broken() && "a debug invariant"), "check failed: .*a debug invariant");
    } else {
        BR_DEBUG_CHECK(broken() && "a debug invariant");
        EXPECT_EQ(evaluations, 0) << "a debug check costs nothing where it is off";
    }
    EXPECT_DEATH(BR_CHECK(broken() && "an invariant"), "check failed: .*an invariant");
}
