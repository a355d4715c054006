// Bodies and colliders switched off keep what the physics world built for
// them: a body switched on again builds nothing and moves on as it was; a
// pool's copy prepared at load comes out without the heap and plays like a
// fresh one; a copy destroyed before it ever came out leaves nothing behind.

#include <gtest/gtest.h>

#include "common/heap_calls.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

struct ParkingFixture : ::testing::Test {
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>(world);

    ParkingFixture() {
        GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};
    }
    /// A star as a pool keeps it: an inactive copy whose collider is off until it flies.
    GameObject& InactiveStar(glm::vec3 position) {
        GameObject& star = world.CreateObject("Star");
        star.SetActive(false);
        star.transform().SetPosition(position);
        star.AddComponent<SphereCollider>().SetEnabled(false);
        star.AddComponent<RigidBody>();
        return star;
    }
    static void Launch(GameObject& star, glm::vec3 velocity) {
        star.SetActive(true);
        star.GetComponent<SphereCollider>()->SetEnabled(true);
        star.GetComponent<RigidBody>()->SetVelocity(velocity);
    }
};

}  // namespace

TEST_F(ParkingFixture, ABodySwitchedOffAndOnAgainBuildsNothingAndMovesOnAsItWas) {
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0, 5, 0});
    crate.AddComponent<BoxCollider>();
    auto& body = crate.AddComponent<RigidBody>();
    body.useGravity = false;
    body.SetVelocity({2, 0, 0});
    world.StepSeconds(0.5);
    const glm::vec3 stoppedAt = crate.transform().position();

    crate.SetActive(false);
    world.StepSeconds(0.5);
    EXPECT_EQ(crate.transform().position(), stoppedAt) << "off: out of the simulation";
    EXPECT_EQ(physics.BodyCount(), 0u);

    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        crate.SetActive(true);
        physics.Flush();
    });
    EXPECT_EQ(heapCalls, 0) << "its Bullet body was kept";
    EXPECT_EQ(physics.BodyCount(), 1u);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f) << "the velocity it had when switched off";
    world.StepSeconds(0.5);
    EXPECT_NEAR(crate.transform().position().x, stoppedAt.x + 1.0f, 0.05f);
}

TEST_F(ParkingFixture, APreparedCopyComesOutWithoutTheHeapAndLandsLikeAFreshOne) {
    // A pool's copy is made off, or made on and switched off before the world built it.
    GameObject& madeOff = InactiveStar({0, 2, 0});
    GameObject& switchedOff = world.CreateObject("Star");
    switchedOff.transform().SetPosition({-3, 2, 0});
    switchedOff.AddComponent<SphereCollider>();
    switchedOff.AddComponent<RigidBody>();
    switchedOff.SetActive(false);
    GameObject& fresh = InactiveStar({3, 2, 0});
    for (GameObject* copy : {&madeOff, &switchedOff}) physics.Prepare(*copy);
    world.StepSeconds(0.2);
    EXPECT_EQ(physics.BodyCount(), 0u) << "prepared, still off";
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, -1, 0}, hit, 4.0f)) << "its collider is out of queries";

    for (GameObject* copy : {&madeOff, &switchedOff}) {
        const long heapCalls = engine::testing::HeapCallsDuring([&] {
            Launch(*copy, {0, 1, 0});
            physics.Flush();
        });
        EXPECT_EQ(heapCalls, 0) << copy->transform().position().x;
    }
    Launch(fresh, {0, 1, 0});
    world.StepSeconds(3.0);
    for (GameObject* star : {&madeOff, &switchedOff, &fresh}) {
        SCOPED_TRACE(star->transform().position().x);
        EXPECT_NEAR(star->transform().position().y, 0.5f, 0.05f) << "thrown up, falls, rests on the ground";
    }
    EXPECT_NEAR(madeOff.transform().position().x, 0.0f, 0.05f);
}

TEST_F(ParkingFixture, APreparedCopyDestroyedBeforeItCameOutLeavesNothingBehind) {
    GameObject& prepared = InactiveStar({0, 2, 0});
    physics.Prepare(prepared);
    world.Destroy(prepared);
    world.StepSeconds(0.1);

    // A new object may take the destroyed one's place in memory: it must get a record of its own.
    GameObject& next = InactiveStar({0, 2, 0});
    Launch(next, {0, 0, 0});
    world.StepSeconds(2.0);
    EXPECT_EQ(physics.BodyCount(), 1u);
    EXPECT_NEAR(next.transform().position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &next);
}
