// Bodies, queries, ragdolls and determinism.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>

#include "common/humanoid/humanoid_ragdoll.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_kit.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"

using namespace engine;

namespace {

// Builds small scenes of boxes, hulls, joints and ragdolls, steps simulated time and checks where
// things end up. The fixture supplies a World with a PhysicsWorld and makers for ground and
// crates. Tests switch bodies between kinematic, where the transform leads, and dynamic, where the
// simulation moves the transform. Edits to fields such as isKinematic or a collider's radius are
// plain writes that take hold through stepping, so a step lies between such an edit and the check
// of its effect.
constexpr int kGroundLayer = 8;

struct BodyFixture : ::testing::Test {
    World world;
    // Its initialiser uses world, so it must stay declared below it.
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>(world);

    // Centred at y -0.5 and 1 thick, so the surface lies at y 0 and resting heights can be read
    // directly as half an object's height.
    GameObject& Ground(int layer = kGroundLayer) {
        GameObject& ground = world.CreateObject("Ground");
        ground.layer = layer;
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};
        return ground;
    }
    // The collider keeps its default 1-unit size, so a crate standing on the ground has its centre
    // at y 0.5.
    GameObject& Crate(glm::vec3 position, bool kinematic, int layer = 0) {
        GameObject& crate = world.CreateObject("Crate");
        crate.layer = layer;
        crate.transform().SetPosition(position);
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<RigidBody>().isKinematic = kinematic;
        return crate;
    }
};

}  // namespace

TEST_F(BodyFixture, RayCastHonoursTheLayerMaskAndReportsPointNormalDistance) {
    GameObject& ground = Ground();
    GameObject& crate = Crate({0, 3, 0}, true);  // 1-unit box, bottom at 2.5, on layer 0
    struct Case {
        std::uint32_t mask;
        GameObject* expected;
        float pointY;
    };
    // From y 10 the default mask meets the crate's top at 3 + 0.5 = 3.5, a distance of 6.5. The
    // ground-only mask passes through the crate to y 0, and nothing lies on layer 5.
    for (Case c : {Case{kDefaultRaycastLayers, &crate, 3.5f}, Case{1u << kGroundLayer, &ground, 0.0f},
                   Case{1u << 5, nullptr, 0.0f}}) {
        RaycastHit hit;
        // The static call names no world, while the calls after the loop go to the fixture's
        // PhysicsWorld, so both ways in are covered.
        bool found = Physics::Raycast({0.2f, 10, 0}, {0, -1, 0}, hit, 100.0f, c.mask);
        SCOPED_TRACE(c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(&hit.collider->gameObject(), c.expected);
        EXPECT_NEAR(hit.point.y, c.pointY, 1e-3f);
        EXPECT_NEAR(hit.distance, 10.0f - c.pointY, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, hit, 5.0f))
        << "short of the crate's top at 6.5 units";
    // A zero vector cannot be normalised, so it has to count as a miss.
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
}

TEST_F(BodyFixture, SphereOverlapHonoursMasksAndKeepsTheOrderOfEnabling) {
    Ground();
    std::vector<GameObject*> crates;
    // Odd crates go on layer 3 and even ones on layer 0, so a mask of layer 3 must pick crates 1
    // and 3.
    for (int i = 0; i < 4; ++i) crates.push_back(&Crate({float(i), 1, 0}, true, i % 2 ? 3 : 0));
    GameObject& far = Crate({20, 1, 0}, true);
    std::vector<Collider*> found;
    // The sphere spans x -1 to 4 and reaches down to y -1.5, so it touches the ground and the four
    // crates but not the one at x 20.
    physics.OverlapSphere({1.5f, 1, 0}, 2.5f, found);
    ASSERT_EQ(found.size(), 5u) << "the ground and four crates";
    EXPECT_EQ(&found[0]->gameObject(), &*world.activeScene().Find("Ground"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(&found[1 + i]->gameObject(), crates[i]);

    physics.OverlapSphere({1.5f, 1, 0}, 2.5f, found, 1u << 3);
    // The list held five entries before this call, so a query replaces its content and does not
    // append.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->gameObject(), crates[1]);
    EXPECT_EQ(&found[1]->gameObject(), crates[3]);

    // No step follows before the next query: deactivating must take the collider out by itself.
    crates[1]->SetActive(false);
    physics.OverlapSphere({1.5f, 1, 0}, 2.5f, found, 1u << 3);
    ASSERT_EQ(found.size(), 1u) << "an inactive object is out of queries at once";
    (void)far;
}

TEST_F(BodyFixture, SwitchingBetweenKinematicAndDynamicAtRunTime) {
    Ground();
    GameObject& crate = Crate({0, 3, 0}, true);
    auto& body = *crate.GetComponent<RigidBody>();
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f) << "kinematic: gravity does not move it";

    body.isKinematic = false;
    // Set before any step has seen the switch to dynamic, so the switch must not reset it. At 2
    // units a second, 0.3 seconds carry the crate about 0.6.
    body.SetVelocity({2, 0, 0});
    world.StepSeconds(0.3);
    EXPECT_LT(crate.transform().position().y, 3.0f - 0.3f);
    EXPECT_GT(crate.transform().position().x, 0.4f) << "the velocity set on switching was kept";

    body.isKinematic = true;
    crate.transform().SetPosition({5, 4, 0});
    world.StepSeconds(0.5);
    // Compared exactly, because the simulation must not write to a kinematic body's transform, not
    // even a rounded copy.
    EXPECT_EQ(crate.transform().position(), glm::vec3(5, 4, 0)) << "kinematic again: follows its transform";

    body.isKinematic = false;
    world.StepSeconds(3.0);
    // The crate was left at y 4; half its height, 0.5, is where its centre rests.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "falls and rests on the ground";
    EXPECT_NEAR(crate.transform().position().x, 5.0f, 0.05f);
}

TEST_F(BodyFixture, AnAnimatedKinematicBodyLetGoKeepsTheMotionItsTransformGaveIt) {
    // A bone of an animated skeleton: kinematic, moved every step, with its
    // collider on (a live ragdoll's) or off (an animated enemy's, which the
    // simulation leaves asleep). Either way its velocity is that of its motion.
    struct Mover : Component {
        ENGINE_COMPONENT(Mover)
    public:
        // Moves the bone only while it is kinematic, so after the release nothing but the body's
        // own velocity carries it.
        void FixedUpdate() override {
            if (body->isKinematic) transform().Translate({0.05f, 0, 0});
        }
        // Has to be set before the first step, since FixedUpdate reads through it without a check.
        RigidBody* body = nullptr;
    };
    for (const bool colliderOn : {true, false}) {
        SCOPED_TRACE(colliderOn);
        GameObject& bone = Crate({0, 3, 0}, true);
        bone.GetComponent<BoxCollider>()->SetEnabled(colliderOn);
        auto& body = *bone.GetComponent<RigidBody>();
        // Without gravity the flight after the release stays straight and its speed constant.
        body.useGravity = false;
        bone.AddComponent<Mover>().body = &body;
        world.StepSeconds(0.5);
        // Distance per step over the length of a step: with a step of 0.02 seconds, 0.05 would
        // make 2.5 units a second.
        const float speed = 0.05f / float(Clock::fixedDeltaTime);
        EXPECT_NEAR(body.velocity().x, speed, 1e-3f * speed);
        EXPECT_NEAR(body.velocity().y, 0.0f, 1e-4f);

        body.isKinematic = false;
        const float x = bone.transform().position().x;
        world.StepSeconds(0.5);
        EXPECT_NEAR(bone.transform().position().x - x, 0.5f * speed, 0.02f * speed) << "let go: it flies on";
        world.Destroy(bone);
        // Lets the destruction take effect, so the next round's bone, made at the same place, does
        // not meet this one.
        world.StepSeconds(0.1);
    }
}

TEST_F(BodyFixture, KinematicBodyPushesADynamicOne) {
    Ground();
    GameObject& pusher = Crate({-2, 0.5f, 0}, true);
    GameObject& crate = Crate({0, 0.5f, 0}, false);
    struct Mover : Component {
        ENGINE_COMPONENT(Mover)
    public:
        void FixedUpdate() override { transform().Translate({0.04f, 0, 0}); }
    };
    // The faces start 1 unit apart, at x -1.5 and -0.5, so at 0.04 a step the pusher needs 25
    // steps to reach the crate. Only its transform is moved; the push has to come from the
    // simulation.
    pusher.AddComponent<Mover>();
    world.StepSeconds(2.0);
    EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST_F(BodyFixture, ConvexMeshPieceFallsAndRestsOnItsHull) {
    Ground();
    GameObject& piece = world.CreateObject("Piece");
    piece.transform().SetPosition({0, 2, 0});
    auto mesh = std::make_shared<Mesh>(MakeCylinder(0.5f, 0.4f, 12));
    piece.AddComponent<MeshCollider>().sharedMesh = mesh;
    piece.AddComponent<RigidBody>();
    world.StepSeconds(3.0);
    // The cylinder is 0.4 high and lands on its flat end, so its centre rests at 0.2.
    EXPECT_NEAR(piece.transform().position().y, 0.2f, 0.05f);
}

TEST_F(BodyFixture, HullSpinningInPlaceOnTheGroundSettlesAndSleeps) {
    // A round hull rests on one corner: nothing but angular drag would
    // slow a spin about the contact normal, and a spinning piece never sleeps.
    Ground();
    GameObject& piece = world.CreateObject("Piece");
    // Starts 0.05 above its radius of 0.4, so the first second is enough to land and settle before
    // the spin is given.
    piece.transform().SetPosition({0, 0.45f, 0});
    piece.AddComponent<MeshCollider>().sharedMesh = std::make_shared<Mesh>(MakeSphere(0.4f, 10, 5));
    auto& body = piece.AddComponent<RigidBody>();
    world.StepSeconds(1.0);
    body.SetAngularVelocity({0, 3, 0});
    world.StepSeconds(6.0);
    // Sleep is the real check: a body that still turned slowly would look settled by its position
    // but keep costing simulation time.
    EXPECT_TRUE(body.IsSleeping()) << "still turning at " << glm::length(body.angularVelocity()) << " rad/s";
    EXPECT_NEAR(piece.transform().position().x, 0.0f, 0.1f) << "it turned in place, it did not roll away";
}

TEST_F(BodyFixture, EditedColliderFieldsTakeEffectAtTheNextStep) {
    Ground();
    GameObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 0.25f, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.radius = 0.25f;
    ball.AddComponent<RigidBody>();
    world.StepSeconds(1.0);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.03f);
    // A plain write with no call after it, so stepping has to notice the change. The ball now
    // starts 0.25 deep in the ground and must be pushed out until its centre is at 0.5.
    sphere.radius = 0.5f;
    world.StepSeconds(2.0);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(sphere.bounds().Size().x, 1.0f, 1e-4f);
}

TEST_F(BodyFixture, RemovedJointLetsTheBodyFallFree) {
    GameObject& anchor = Crate({0, 5, 0}, true);
    GameObject& hanging = Crate({0, 4, 0}, false);
    auto& joint = hanging.AddComponent<HingeJoint>();
    joint.connectedBody = anchor.GetComponent<RigidBody>();
    // Half a unit above the hanging crate's centre is y 4.5, where its top meets the bottom of the
    // anchor crate.
    joint.anchor = {0, 0.5f, 0};
    world.StepSeconds(1.0);
    EXPECT_NEAR(hanging.transform().position().y, 4.0f, 0.05f) << "held by the joint";
    // Destroys only the joint; both crates stay. No ground is laid in this test, so the freed
    // crate can fall past y 0.
    world.Destroy(joint);
    world.StepSeconds(1.0);
    EXPECT_LT(hanging.transform().position().y, 0.0f);
}

TEST_F(BodyFixture, HumanoidRagdollFallsAndComesToRestOnTheGround) {
    Ground();
    HumanoidSettings settings;
    settings.kinematic = false;
    // Starts tilted by 20 degrees and above the ground, with its bodies dynamic from the first
    // step.
    Humanoid humanoid = BuildHumanoid(world, {0, 0.5f, 0}, EulerRotation({20, 0, 0}), settings);
    ASSERT_EQ(humanoid.bodies.size(), 11u);
    float hipsStart = humanoid.Bone(HumanBodyBones::Hips)->position().y;
    world.StepSeconds(6.0);
    glm::vec3 hips = humanoid.Bone(HumanBodyBones::Hips)->position();
    EXPECT_LT(hips.y, hipsStart - 0.5f) << "fell";
    for (std::size_t i = 0; i < humanoid.bodies.size(); ++i) {
        RigidBody& body = *humanoid.bodies[i];
        SCOPED_TRACE(body.gameObject().name);
        // Bodies and colliders share one index. The small negative limit allows for the slight
        // overlap of a resting contact.
        EXPECT_GT(humanoid.colliders[i]->bounds().min.y, -0.05f) << "above the ground";
        EXPECT_LT(glm::length(body.velocity()), 0.1f) << "at rest";
    }
    // Joints held: each lower leg stays near its upper leg.
    float gap = glm::distance(humanoid.Bone(HumanBodyBones::LeftLowerLeg)->position(),
                              humanoid.Bone(HumanBodyBones::LeftUpperLeg)->position());
    // A joint lets a bone turn but not drift away, so the distance in the rig's rest pose must
    // survive the fall in whatever pose the ragdoll lands.
    float rest = glm::distance(HumanoidRig()[HumanoidRigIndex(HumanBodyBones::LeftLowerLeg)].restPosition,
                               HumanoidRig()[HumanoidRigIndex(HumanBodyBones::LeftUpperLeg)].restPosition);
    EXPECT_NEAR(gap, rest, 0.05f);
}

TEST(PhysicsDeterminism, SameSceneGivesBitwiseIdenticalStates) {
    // Builds a fresh world on each call and destroys it on return, so the second run can inherit
    // nothing from the first.
    auto run = [](std::vector<float>& out) {
        World world;
        world.AddSystem<PhysicsWorld>(world);
        GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};
        HumanoidSettings settings;
        settings.kinematic = false;
        Humanoid a = BuildHumanoid(world, {0, 1, 0}, EulerRotation({30, 10, 0}), settings);
        Humanoid b = BuildHumanoid(world, {0.3f, 2.5f, 0.2f}, EulerRotation({-40, 0, 15}), settings);
        for (int i = 0; i < 6; ++i) {
            GameObject& crate = world.CreateObject("Crate");
            // Each crate starts higher and a little further aside than the last, so they arrive
            // one after another and pile up contacts whose solving order matters.
            crate.transform().SetPosition({0.2f * i, 4.0f + i, 0.1f * i});
            crate.AddComponent<BoxCollider>().size = glm::vec3(0.4f);
            crate.AddComponent<RigidBody>();
        }
        world.StepSeconds(2.0);
        out.clear();
        std::vector<Transform*> all;
        // The states are compared by position in the list, so the order in which transforms are
        // found must repeat too.
        world.FindObjectsOfType(all);
        for (Transform* t : all) {
            glm::vec3 p = t->position();
            glm::quat q = t->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        (void)a;
        (void)b;
    };
    std::vector<float> first, second;
    run(first);
    run(second);
    // Must be fatal: memcmp reads as many floats from the second list as the first one holds.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: it tells 0 from -0, and allows no
    // tolerance.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(BodyFixture, JointWaitingForItsConnectedBodyIsMadeWhenThatBodyArrives) {
    // The joint cannot be made while its connected body is switched off; it
    // must be made at the step after the body is switched on.
    GameObject& anchor = Crate({0, 5, 0}, true);
    anchor.GetComponent<RigidBody>()->SetEnabled(false);
    GameObject& hanging = Crate({0, 4, 0}, true);
    auto& joint = hanging.AddComponent<HingeJoint>();
    joint.connectedBody = anchor.GetComponent<RigidBody>();
    joint.anchor = {0, 0.5f, 0};
    // Steps while the joint still cannot be made, so that it has to be tried again later and is
    // not given up.
    world.StepSeconds(0.2);
    anchor.GetComponent<RigidBody>()->SetEnabled(true);
    world.StepSeconds(0.2);
    // The hanging crate was kinematic until now and could not fall while the joint was missing.
    // From here on only the joint keeps it at y 4.
    hanging.GetComponent<RigidBody>()->isKinematic = false;
    world.StepSeconds(1.0);
    EXPECT_NEAR(hanging.transform().position().y, 4.0f, 0.05f) << "held by the joint";
}

TEST_F(BodyFixture, AJointOfTwoRestingBodiesLeavesTheSolverAndHoldsAgainOnceOneIsLetGo) {
    // Two bones of an animated skeleton: kinematic, colliders off.
    GameObject& anchor = Crate({0, 5, 0}, true);
    GameObject& hanging = Crate({0, 4, 0}, true);
    // With both bodies kinematic and no colliders, neither can be moved by the solver, so a
    // constraint between them would be work for nothing.
    for (GameObject* bone : {&anchor, &hanging}) bone->GetComponent<BoxCollider>()->SetEnabled(false);
    auto& joint = hanging.AddComponent<HingeJoint>();
    joint.connectedBody = anchor.GetComponent<RigidBody>();
    joint.anchor = {0, 0.5f, 0};
    world.StepSeconds(0.2);
    EXPECT_EQ(physics.bulletWorld().getNumConstraints(), 0) << "nothing for the solver to hold";

    // One dynamic end is enough to bring the constraint back, and it must be there before gravity
    // pulls the crate away.
    hanging.GetComponent<RigidBody>()->isKinematic = false;
    world.StepSeconds(1.0);
    EXPECT_EQ(physics.bulletWorld().getNumConstraints(), 1);
    EXPECT_NEAR(hanging.transform().position().y, 4.0f, 0.05f) << "held by the joint";

    // Goes back to the resting state, which shows that the constraint is taken out again and not
    // merely added late the first time.
    hanging.GetComponent<RigidBody>()->isKinematic = true;
    world.StepSeconds(0.1);
    EXPECT_EQ(physics.bulletWorld().getNumConstraints(), 0) << "both rest again";
}
