// Contacts and triggers: a kinematic blade swept through a kinematic body and
// through a static trigger, and what happens when a collider leaves mid-overlap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

/// Notes every contact callback with the fixed step it came in.
class ContactLog : public Component {
    ENGINE_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string what;
        int step;
        Collider* other;
        std::vector<ContactPoint> contacts;
    };
    std::vector<Entry> entries;
    int step = 0;

    void FixedUpdate() override { ++step; }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& other) override { entries.push_back({"TriggerEnter", step, &other, {}}); }
    void OnTriggerStay(Collider& other) override { entries.push_back({"TriggerStay", step, &other, {}}); }
    void OnTriggerExit(Collider& other) override { entries.push_back({"TriggerExit", step, &other, {}}); }

    int Count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what;
        return n;
    }

private:
    void Add(const char* what, const Collision& c) {
        entries.push_back(
            {what, step, c.collider, {c.contacts.begin(), c.contacts.begin() + c.contactCount}});
    }
};

/// Moves its object along +X by a fixed amount each fixed step, as a tween would.
class Sweeper : public Component {
    ENGINE_COMPONENT(Sweeper)
public:
    float perStep = 0.05f;
    void FixedUpdate() override { transform().Translate({perStep, 0, 0}); }
};

struct PhysicsFixture : ::testing::Test {
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>(world);

    GameObject& Box(const char* name, glm::vec3 position, glm::vec3 size, bool body, bool kinematic = true) {
        GameObject& object = world.CreateObject(name);
        object.transform().SetPosition(position);
        object.AddComponent<BoxCollider>().size = size;
        if (body) object.AddComponent<RigidBody>().isKinematic = kinematic;
        return object;
    }
    void StepFixed(int steps) { world.StepSeconds(steps * 0.02 - 1e-9); }
};

}  // namespace

TEST_F(PhysicsFixture, SweptKinematicBladeEntersStaysAndExitsOnceWithContactsOnTheSurface) {
    struct Case {
        const char* target;
        bool targetHasBody;
        bool trigger;
    };
    for (Case c : {Case{"kinematic body", true, false}, Case{"static trigger", false, true}}) {
        World local;
        local.AddSystem<PhysicsWorld>(local);
        GameObject& target = local.CreateObject("Target");
        auto& targetBox = target.AddComponent<BoxCollider>();
        targetBox.isTrigger = c.trigger;
        if (c.targetHasBody) target.AddComponent<RigidBody>().isKinematic = true;
        auto& targetLog = target.AddComponent<ContactLog>();

        GameObject& blade = local.CreateObject("Blade");
        blade.transform().SetPosition({-2, 0, 0});
        blade.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
        blade.AddComponent<RigidBody>().isKinematic = true;
        blade.AddComponent<Sweeper>();
        auto& bladeLog = blade.AddComponent<ContactLog>();

        local.StepSeconds(3.0);  // 150 steps: from x = −2 to x = 5.5

        std::string enter = c.trigger ? "TriggerEnter" : "CollisionEnter";
        std::string stay = c.trigger ? "TriggerStay" : "CollisionStay";
        std::string exit = c.trigger ? "TriggerExit" : "CollisionExit";
        for (ContactLog* log : {&targetLog, &bladeLog}) {
            SCOPED_TRACE(std::string(c.target) + (log == &targetLog ? ", target side" : ", blade side"));
            ASSERT_EQ(log->Count(enter), 1);
            ASSERT_EQ(log->Count(exit), 1);
            // The blade overlaps the unit box for about 1.2 / 0.05 = 24 steps: one enter, then stays, then
            // exit.
            EXPECT_GE(log->Count(stay), 20);
            ASSERT_EQ(log->entries.front().what, enter);
            ASSERT_EQ(log->entries.back().what, exit);
            for (std::size_t i = 1; i + 1 < log->entries.size(); ++i) {
                EXPECT_EQ(log->entries[i].what, stay);
                EXPECT_EQ(log->entries[i].step, log->entries[i - 1].step + 1) << "a stay every step";
            }
        }
        EXPECT_EQ(targetLog.entries.front().other, blade.GetComponent<BoxCollider>());
        if (!c.trigger) {
            const auto& contacts = targetLog.entries.front().contacts;
            ASSERT_FALSE(contacts.empty());
            for (const ContactPoint& contact : contacts) {
                // Seen from the target, the point lies on the blade's surface, the normal points at the
                // target.
                glm::vec3 local = contact.point - blade.transform().position();
                EXPECT_LE(std::abs(local.y), 0.1f + 1e-3f);
                EXPECT_GT(glm::dot(contact.normal, glm::vec3(1, 0, 0)), 0.5f) << "blade comes from −X";
            }
            const auto& bladeContacts = bladeLog.entries.front().contacts;
            ASSERT_FALSE(bladeContacts.empty());
            for (const ContactPoint& contact : bladeContacts) {
                // Seen from the blade, the point is on the face of the unit box it hit (x = −0.5).
                EXPECT_NEAR(contact.point.x, -0.5f, 0.06f);
                EXPECT_LE(std::abs(contact.point.y), 0.5f + 1e-3f);
            }
        }
    }
}

TEST_F(PhysicsFixture, TriggerDisabledMidOverlapReportsExitAndNoMoreStays) {
    GameObject& trigger = Box("Trigger", {0, 0, 0}, glm::vec3(2.0f), false);
    auto& triggerCollider = *trigger.GetComponent<BoxCollider>();
    triggerCollider.isTrigger = true;
    GameObject& visitor = Box("Visitor", {0, 0, 0}, glm::vec3(0.5f), true);
    auto& log = visitor.AddComponent<ContactLog>();

    StepFixed(5);
    ASSERT_EQ(log.Count("TriggerEnter"), 1);
    ASSERT_GE(log.Count("TriggerStay"), 3);

    triggerCollider.SetEnabled(false);
    int staysBefore = log.Count("TriggerStay");
    StepFixed(5);
    EXPECT_EQ(log.Count("TriggerExit"), 1);
    EXPECT_EQ(log.Count("TriggerStay"), staysBefore);
    EXPECT_EQ(log.entries.back().what, "TriggerExit");

    // Switched on again, the overlap starts anew.
    triggerCollider.SetEnabled(true);
    StepFixed(2);
    EXPECT_EQ(log.Count("TriggerEnter"), 2);
}

TEST_F(PhysicsFixture, DeactivatingAnObjectEndsItsPairsAndTwoStaticCollidersNeverReport) {
    GameObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10}, false);
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& wall = Box("Wall", {0, 0.5f, 0}, {1, 1, 1}, false);   // static, overlapping the ground
    GameObject& crate = Box("Crate", {3, 0.9f, 0}, {1, 1, 1}, true);  // kinematic, resting in the ground
    auto& crateLog = crate.AddComponent<ContactLog>();
    StepFixed(3);
    EXPECT_EQ(groundLog.Count("CollisionEnter"), 1) << "the crate only; the wall has no body";
    EXPECT_EQ(crateLog.Count("CollisionEnter"), 1);

    crate.SetActive(false);
    StepFixed(3);
    EXPECT_EQ(groundLog.Count("CollisionExit"), 1);
    int entries = int(crateLog.entries.size());
    StepFixed(3);
    EXPECT_EQ(int(crateLog.entries.size()), entries) << "an inactive object hears nothing";
    (void)wall;
}

TEST_F(PhysicsFixture, FallingBallEntersTheGroundOnceWithAnUpwardNormal) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    GameObject& ball = world.CreateObject("Ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    ball.AddComponent<RigidBody>();
    auto& log = ball.AddComponent<ContactLog>();
    world.StepSeconds(3.0);
    ASSERT_EQ(log.Count("CollisionEnter"), 1);
    const auto& first = log.entries.front();
    ASSERT_FALSE(first.contacts.empty());
    EXPECT_NEAR(first.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(first.contacts[0].point.y, 0.0f, 0.05f) << "on the ground's top face";
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f) << "rests on the ground";
}

TEST_F(PhysicsFixture, BodyAsleepOnAStaticColliderStaysInContactUntilThatColliderChanges) {
    // A sleeping body and a static collider that does not move cost no
    // narrowphase test; the pair keeps its contacts. Moving or rebuilding the
    // collider has its pair worked out again at the next step.
    struct Case {
        const char* change;
        void (*apply)(GameObject& ground);
        bool ends;
    };
    const Case cases[] = {
        {"moved away",
         [](GameObject& ground) {
             ground.transform().SetPosition({0, -3, 0});
         },
         true},
        {"grown in place",
         [](GameObject& ground) {
             ground.GetComponent<BoxCollider>()->size = {12, 1, 12};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        World caseWorld;
        caseWorld.AddSystem<PhysicsWorld>(caseWorld);
        GameObject& ground = caseWorld.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {10, 1, 10};
        GameObject& ball = caseWorld.CreateObject("Ball");
        ball.transform().SetPosition({0, 0.5f, 0});
        ball.AddComponent<SphereCollider>().radius = 0.25f;
        auto& body = ball.AddComponent<RigidBody>();
        auto& log = ball.AddComponent<ContactLog>();
        caseWorld.StepSeconds(4.0);
        ASSERT_TRUE(body.IsSleeping());
        const int staysAsleep = log.Count("CollisionStay");
        caseWorld.StepSeconds(0.2);
        EXPECT_GT(log.Count("CollisionStay"), staysAsleep) << "a sleeping body still touches the ground";

        c.apply(ground);
        const int staysBefore = log.Count("CollisionStay");
        caseWorld.StepSeconds(0.2);
        EXPECT_EQ(log.Count("CollisionExit"), c.ends ? 1 : 0);
        EXPECT_EQ(log.Count("CollisionEnter"), 1) << "the pair never started again";
        if (!c.ends) {
            EXPECT_GT(log.Count("CollisionStay"), staysBefore);
        }
    }
}

TEST_F(PhysicsFixture, IgnoredLayerPairsPassThroughEachOther) {
    physics.IgnoreLayerCollision(3, 8);
    GameObject& ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    ground.layer = 8;
    GameObject& ghost = Box("Ghost", {0, 1, 0}, glm::vec3(0.5f), true, false);
    ghost.layer = 3;
    GameObject& solid = Box("Solid", {3, 1, 0}, glm::vec3(0.5f), true, false);
    world.StepSeconds(2.0);
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.25f, 0.05f);
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(8, 3));
}

TEST_F(PhysicsFixture, ExceptionInAContactCallbackIsLoggedAndOthersStillHear) {
    struct Thrower : Component {
        ENGINE_COMPONENT(Thrower)
    public:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    GameObject& trigger = Box("Trigger", {0, 0, 0}, glm::vec3(2.0f), false);
    trigger.GetComponent<BoxCollider>()->isTrigger = true;
    GameObject& visitor = Box("Visitor", {0, 0, 0}, glm::vec3(0.5f), true);
    visitor.AddComponent<Thrower>();
    auto& log = visitor.AddComponent<ContactLog>();
    LogCapture capture;
    StepFixed(2);
    EXPECT_EQ(log.Count("TriggerEnter"), 1);
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(PhysicsFixture, APairAfterAnEndedOneKeepsItsOwnColliderAndContacts) {
    // The blade leaves the first box before it reaches the second: the pair
    // table gives the second pair the record the first one left, which must
    // carry the second pair's collider and contacts, not the first pair's.
    GameObject& first = Box("First", {0, 0, 0}, {1, 1, 1}, true);
    GameObject& second = Box("Second", {1.5f, 0, 0}, {1, 1, 1}, true);
    auto& firstLog = first.AddComponent<ContactLog>();
    auto& secondLog = second.AddComponent<ContactLog>();
    GameObject& blade = Box("Blade", {-2, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    blade.AddComponent<Sweeper>();
    auto& bladeLog = blade.AddComponent<ContactLog>();
    world.StepSeconds(3.0);

    for (ContactLog* log : {&firstLog, &secondLog}) {
        ASSERT_EQ(log->Count("CollisionEnter"), 1);
        ASSERT_EQ(log->Count("CollisionExit"), 1);
        for (const ContactLog::Entry& e : log->entries) EXPECT_EQ(e.other, blade.GetComponent<BoxCollider>());
    }
    ASSERT_EQ(bladeLog.Count("CollisionEnter"), 2);
    ASSERT_EQ(bladeLog.Count("CollisionExit"), 2);
    for (const ContactLog::Entry& e : bladeLog.entries) {
        ASSERT_TRUE(e.other == first.GetComponent<BoxCollider>() ||
                    e.other == second.GetComponent<BoxCollider>());
        // Seen from the blade, every point lies on the box it names.
        for (const ContactPoint& contact : e.contacts) {
            glm::vec3 local = contact.point - e.other->transform().position();
            EXPECT_LE(std::abs(local.x), 0.5f + 0.06f) << e.what << " at step " << e.step;
            EXPECT_EQ(contact.otherCollider, e.other);
        }
    }
}

namespace {
/// Switches another collider off when its own object is first touched.
class DisableOnEnter : public Component {
    ENGINE_COMPONENT(DisableOnEnter)
public:
    Collider* victim = nullptr;
    void OnCollisionEnter(const Collision&) override {
        if (victim) victim->SetEnabled(false);
        victim = nullptr;
    }
};
}  // namespace

TEST_F(PhysicsFixture, ColliderSwitchedOffDuringDeliveryLeavesTheOtherPairsIntact) {
    // Two blades enter one box in the same step; the box's first callback
    // switches one blade off. That blade's pair ends (exit, no stay), while
    // the other pair still hears its contacts on the following steps.
    GameObject& target = Box("Target", {0, 0, 0}, {1, 1, 1}, true);
    auto& targetLog = target.AddComponent<ContactLog>();
    GameObject& upper = Box("Upper", {-2, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, true);
    GameObject& lower = Box("Lower", {-2, -0.3f, 0}, {0.2f, 0.2f, 0.2f}, true);
    upper.AddComponent<Sweeper>();
    lower.AddComponent<Sweeper>();
    auto& switcher = target.AddComponent<DisableOnEnter>();
    switcher.victim = upper.GetComponent<BoxCollider>();
    world.StepSeconds(2.0);

    Collider* lowerBox = lower.GetComponent<BoxCollider>();
    Collider* upperBox = upper.GetComponent<BoxCollider>();
    int lowerStays = 0, upperStays = 0;
    for (const ContactLog::Entry& e : targetLog.entries) {
        if (e.what != "CollisionStay") continue;
        (e.other == lowerBox ? lowerStays : upperStays)++;
        for (const ContactPoint& contact : e.contacts) EXPECT_NEAR(contact.point.y, -0.3f, 0.1f + 1e-3f);
    }
    EXPECT_EQ(upperStays, 0);
    EXPECT_GE(lowerStays, 5);
    ASSERT_FALSE(upperBox->enabled());
}

TEST_F(PhysicsFixture, BladeSwitchedOffAndOnThroughItsBodyExitsAndEntersAgainInPlace) {
    // A sword's collider is switched off between strokes and on again while
    // it may stand still inside its target: the pair must end at once and
    // start again although neither box moves.
    GameObject& target = Box("Target", {0, 0, 0}, {1, 1, 1}, true);
    auto& targetLog = target.AddComponent<ContactLog>();
    GameObject& blade = Box("Blade", {0.3f, 0, 0}, {0.2f, 2.0f, 0.2f}, true);
    auto& bladeBox = *blade.GetComponent<BoxCollider>();
    auto& bladeLog = blade.AddComponent<ContactLog>();
    StepFixed(3);
    ASSERT_EQ(targetLog.Count("CollisionEnter"), 1);
    ASSERT_EQ(bladeLog.Count("CollisionEnter"), 1);

    bladeBox.SetEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0.3f, 5, 0}, {0, -1, 0}, hit, 4.5f))
        << "only the switched-off blade is there";
    std::vector<Collider*> found;
    physics.OverlapSphere({0.3f, 0.9f, 0}, 0.05f, found);
    EXPECT_TRUE(found.empty());
    const int targetStays = targetLog.Count("CollisionStay");
    StepFixed(4);
    EXPECT_EQ(targetLog.Count("CollisionExit"), 1);
    EXPECT_EQ(bladeLog.Count("CollisionExit"), 1);
    EXPECT_EQ(targetLog.Count("CollisionStay"), targetStays) << "no stays while off";
    EXPECT_EQ(targetLog.entries.back().what, "CollisionExit");

    bladeBox.SetEnabled(true);
    ASSERT_TRUE(physics.Raycast({0.3f, 5, 0}, {0, -1, 0}, hit, 4.5f));
    EXPECT_EQ(hit.collider, &bladeBox);
    StepFixed(3);
    EXPECT_EQ(targetLog.Count("CollisionEnter"), 2) << "the standing blade is found again";
    EXPECT_EQ(bladeLog.Count("CollisionEnter"), 2);
    EXPECT_EQ(targetLog.entries.back().what, "CollisionStay");
    EXPECT_EQ(targetLog.entries.back().other, &bladeBox);
}

TEST_F(PhysicsFixture, OneColliderOfACompoundSwitchedOffEndsOnlyItsPairAndQueriesNameTheRightChild) {
    // A kinematic body with three boxes along X; two targets touch the first
    // and the last box. Switching the first off ends its pair only; the
    // other pair goes on, and rays still name each box.
    GameObject& rig = world.CreateObject("Rig");
    rig.AddComponent<RigidBody>().isKinematic = true;
    auto& rigLog = rig.AddComponent<ContactLog>();
    BoxCollider* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = &rig.AddComponent<BoxCollider>();
        boxes[i]->center = {float(i) * 2.0f, 0, 0};
        boxes[i]->size = glm::vec3(0.5f);
    }
    GameObject& left = Box("Left", {0, 0.5f, 0}, glm::vec3(0.7f), false);
    GameObject& right = Box("Right", {4, 0.5f, 0}, glm::vec3(0.7f), false);
    auto& leftLog = left.AddComponent<ContactLog>();
    auto& rightLog = right.AddComponent<ContactLog>();
    StepFixed(3);
    ASSERT_EQ(leftLog.Count("CollisionEnter"), 1);
    ASSERT_EQ(rightLog.Count("CollisionEnter"), 1);

    boxes[0]->SetEnabled(false);
    StepFixed(3);
    EXPECT_EQ(leftLog.Count("CollisionExit"), 1);
    EXPECT_EQ(rightLog.Count("CollisionExit"), 0);
    EXPECT_EQ(rightLog.entries.back().what, "CollisionStay");
    EXPECT_EQ(rightLog.entries.back().other, boxes[2]);
    for (int i = 1; i < 3; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({float(i) * 2.0f, -5, 0}, {0, 1, 0}, hit, 5.0f)) << i;
        EXPECT_EQ(hit.collider, boxes[i]) << i;
    }
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, -5, 0}, {0, 1, 0}, hit, 5.0f)) << "the switched-off box";

    boxes[0]->SetEnabled(true);
    StepFixed(3);
    EXPECT_EQ(leftLog.Count("CollisionEnter"), 2);
    EXPECT_EQ(leftLog.entries.back().other, boxes[0]);
    EXPECT_EQ(rightLog.Count("CollisionExit"), 0);
    ASSERT_TRUE(physics.Raycast({0, -5, 0}, {0, 1, 0}, hit, 5.0f));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_NEAR(hit.point.y, -0.25f, 1e-3f) << "the box is back where it was";

    // Every box off, then one back: the body takes part again through that box only.
    for (BoxCollider* box : boxes) box->SetEnabled(false);
    StepFixed(2);
    EXPECT_EQ(rightLog.Count("CollisionExit"), 1);
    boxes[2]->SetEnabled(true);
    StepFixed(2);
    EXPECT_EQ(rightLog.Count("CollisionEnter"), 2);
    EXPECT_EQ(leftLog.Count("CollisionEnter"), 2) << "the first box stays off";
    EXPECT_GE(rigLog.Count("CollisionEnter"), 4);
}

TEST_F(PhysicsFixture, ColliderEditedOrDestroyedWhileOffComesBackAsItIsOrNotAtAll) {
    GameObject& visitor = Box("Visitor", {0, 0, 0}, glm::vec3(0.5f), true);
    auto& log = visitor.AddComponent<ContactLog>();
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), false);
    auto& zoneBox = *zone.GetComponent<BoxCollider>();
    StepFixed(2);
    ASSERT_EQ(log.Count("CollisionEnter"), 1);

    // Made a trigger while off: back on, it reports as one.
    zoneBox.SetEnabled(false);
    zoneBox.isTrigger = true;
    StepFixed(2);
    zoneBox.SetEnabled(true);
    StepFixed(2);
    EXPECT_EQ(log.Count("CollisionExit"), 1);
    EXPECT_EQ(log.Count("TriggerEnter"), 1);

    // Destroyed while off: gone from pairs and queries for good.
    zoneBox.SetEnabled(false);
    world.Destroy(zoneBox);
    StepFixed(2);
    EXPECT_EQ(log.Count("TriggerExit"), 1);
    std::vector<Collider*> found;
    physics.OverlapSphere({0, 0, 0}, 1.0f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], visitor.GetComponent<BoxCollider>());
}

TEST_F(PhysicsFixture, KinematicPairsAreHeardByAListenerOnTheBodyOrAddedWhileTheyTouch) {
    // Two kinematic bodies overlap from the start and nobody listens: no
    // contacts are worked out. A listener on the parent that holds the body
    // hears the child's collider; one added later hears the pair at once.
    GameObject& rig = world.CreateObject("Rig");
    rig.AddComponent<RigidBody>().isKinematic = true;
    GameObject& limb = world.CreateObject("Limb");
    limb.transform().SetParent(&rig.transform());
    auto& limbBox = limb.AddComponent<BoxCollider>();
    GameObject& post = Box("Post", {0.5f, 0, 0}, glm::vec3(1.0f), true);
    StepFixed(3);

    auto& rigLog = rig.AddComponent<ContactLog>();
    StepFixed(2);
    ASSERT_EQ(rigLog.Count("CollisionEnter"), 1);
    EXPECT_EQ(rigLog.entries.front().other, post.GetComponent<BoxCollider>());
    EXPECT_FALSE(rigLog.entries.front().contacts.empty());
    auto& postLog = post.AddComponent<ContactLog>();
    StepFixed(2);
    EXPECT_GE(postLog.Count("CollisionStay"), 2) << "the pair touched all along";
    EXPECT_EQ(postLog.entries.back().other, &limbBox);
}

TEST_F(PhysicsFixture, TriggerOverOneChildOfACompoundNamesThatChildAndSeesBodiesRestingInside) {
    GameObject& rig = world.CreateObject("Rig");
    rig.AddComponent<RigidBody>().isKinematic = true;
    BoxCollider* boxes[2];
    for (int i = 0; i < 2; ++i) {
        boxes[i] = &rig.AddComponent<BoxCollider>();
        boxes[i]->center = {float(i) * 3.0f, 0, 0};
        boxes[i]->size = glm::vec3(0.5f);
    }
    GameObject& zone = Box("Zone", {3, 0, 0}, glm::vec3(1.0f), false);
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.AddComponent<ContactLog>();
    // A box resting just clear of the zone's face, then one that touches it.
    Box("Clear", {3, 0.8f, 0}, glm::vec3(0.5f), true);
    GameObject& touching = Box("Touching", {3, -0.75f + 0.002f, 0}, glm::vec3(0.5f), true);
    StepFixed(3);
    ASSERT_EQ(zoneLog.Count("TriggerEnter"), 2);
    std::vector<Collider*> entered;
    for (const auto& entry : zoneLog.entries)
        if (entry.what == "TriggerEnter") entered.push_back(entry.other);
    EXPECT_NE(std::find(entered.begin(), entered.end(), boxes[1]), entered.end());
    EXPECT_NE(std::find(entered.begin(), entered.end(), touching.GetComponent<BoxCollider>()), entered.end());
    EXPECT_EQ(std::find(entered.begin(), entered.end(), boxes[0]), entered.end());
}

TEST_F(PhysicsFixture, ColliderMadeATriggerRightAfterItWasAddedLetsBodiesThrough) {
    GameObject& zone = world.CreateObject("Zone");
    zone.AddComponent<BoxCollider>().size = glm::vec3(2.0f);
    zone.GetComponent<BoxCollider>()->isTrigger = true;  // before the first step builds it
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& ball = Box("Ball", {0, 3, 0}, glm::vec3(0.3f), true, false);
    world.StepSeconds(2.0);
    EXPECT_LT(ball.transform().position().y, -2.0f) << "fell through";
    EXPECT_EQ(zoneLog.Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerExit"), 1);
    EXPECT_EQ(zoneLog.Count("CollisionEnter"), 0);
}

namespace {
/// A listener whose callback comes from its base class, as game components often have it.
class EnterCounterBase : public Component {
public:
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
};
class InheritedEnterCounter final : public EnterCounterBase {
    ENGINE_COMPONENT(InheritedEnterCounter)
};
}  // namespace

TEST_F(PhysicsFixture, ACallbackInheritedFromABaseClassIsHeard) {
    GameObject& blade = Box("Blade", {0, 0, 0}, glm::vec3(0.5f), true);
    auto& counter = blade.AddComponent<InheritedEnterCounter>();
    Box("Post", {0.3f, 0, 0}, glm::vec3(0.5f), true);
    StepFixed(2);
    EXPECT_EQ(counter.enters, 1) << "two kinematic bodies: heard only through the inherited callback";
}
