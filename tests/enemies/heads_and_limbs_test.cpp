// Heads cut stroke after stroke until the strokes stop, and limbs cut off a
// body and counted until the body is finished.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/dismembered_limbs_parent.h"
#include "enemies/limb_cutter.h"
#include "enemies/sliceable_head_parent.h"
#include "platform/physics/joint.h"
#include "weapons/battle_world.h"

using namespace game;
using game::testing::BattleWorld;
using game::testing::BladeForward;

namespace {

// Assembles a head and a body of bones in code, without shipped templates, and cuts them by direct
// calls instead of swinging a blade through them. Heads feeds strokes to AppendSlice, then steps
// the world to see when the quiet time ends in a throw. Limbs calls CutOff, or gives LimbCutter a
// plane, and records the announced events as text so that their order can be compared. Both
// fixtures build under a switched-off root, set the references, and then switch it on and step one
// frame.
struct Heads : BattleWorld {
    engine::GameObject& root = world.CreateObject("Enemy");
    SliceableHeadParent* head = nullptr;
    int sliced = 0;
    engine::Subscription onSliced;
    Sword& sword = MakeSword({-1, 1.65f, 5});

    // The root is switched on last, so whatever the components read on waking is already in place.
    Heads() {
        root.SetActive(false);
        engine::GameObject& parent = world.CreateObject("HeadParent", &root.transform());
        // The head's centre is at y = 1.65, so the level strokes at 1.60 and 1.70 pass 0.05 below
        // and above it.
        parent.transform().SetPosition({0, 1.65f, 5});
        engine::GameObject& mesh = world.CreateObject("HeadMesh", &parent.transform());
        mesh.AddComponent<engine::MeshFilter>(
            std::make_shared<engine::Mesh>(engine::MakeSphere(0.15f, 12, 8)));
        mesh.AddComponent<engine::MeshRenderer>();
        // Kinematic, so gravity does not pull the uncut head down while strokes are added.
        mesh.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& sliceable = mesh.AddComponent<SliceableHead>();
        sliceable.sliceIndicatorMaterial = std::make_shared<engine::Material>("HeadMarker");
        head = &parent.AddComponent<SliceableHeadParent>();
        head->sliceableHead = sliceable;
        head->headCenter = parent.transform();
        // The half second that the tests' time steps are built around: 0.3 stays below it, 0.6
        // goes beyond it.
        head->delayBeforeSlice = 0.5f;
        onSliced = head->OnSliced.Add([this] { ++sliced; });
        root.SetActive(true);
        world.StepFrames(1);
    }

    /// A level stroke at `height`: the sword moves along +X with its blade along +Z.
    void LevelStroke(float height) { Stroke({-1, height, 5}, {0.1f, 0, 0}); }
    /// An upright stroke at `x`: the sword moves up with its blade along +Z.
    void UprightStroke(float x) { Stroke({x, 1.0f, 5}, {0, 0.1f, 0}); }
    // Sets the pose first and then prevPosition, so that AppendSlice sees a sword that has just
    // moved by `moved`. The distance stands in for one frame of a swing, and no world step is
    // needed for the cut itself.
    void Stroke(glm::vec3 at, glm::vec3 moved) {
        sword.transform().SetPositionAndRotation(at, BladeForward());
        sword.prevPosition = at - moved;
        head->AppendSlice(sword);
    }

    // Searches below the root, so it counts the pieces that are still part of the enemy's
    // hierarchy; a thrown head's pieces are still found there.
    std::vector<SliceableHead*> Pieces() {
        std::vector<SliceableHead*> pieces;
        root.GetComponentsInChildren(pieces);
        return pieces;
    }
};

}  // namespace

// Traces the quiet time over two strokes. The first comes at 0 s and would throw at 0.5 s; the
// second at 0.3 s moves that to 0.8 s. The checks at 0.7 s and 0.9 s lie on either side of it.
TEST_F(Heads, AHeadCutTwiceIsInFourPiecesAndThrownApartAQuietTimeAfterTheSecondStroke) {
    LevelStroke(1.70f);
    EXPECT_EQ(Pieces().size(), 2u) << "a stroke cuts at once";
    ASSERT_EQ(head->sliceIndicators.size(), 1u);
    engine::Handle<engine::GameObject> marker = head->sliceIndicators[0];
    EXPECT_EQ(marker->transform().localScale(), head->indicatorOriginScale + glm::vec3(10, 0.1f, 10));
    EXPECT_NEAR(marker->transform().position().y, 1.70f, 1e-4f) << "on the plane, over the head's centre";

    world.StepSeconds(0.3);
    // The plane stands upright at x = 0.02 and passes through the upper and the lower half alike,
    // so 2 pieces become 4.
    UprightStroke(0.02f);
    EXPECT_EQ(Pieces().size(), 4u) << "the second stroke cuts both pieces";
    EXPECT_EQ(head->sliceIndicators.size(), 2u);
    world.StepSeconds(0.4);
    EXPECT_EQ(sliced, 0) << "the second stroke restarted the quiet time";
    EXPECT_FALSE(head->alreadySliced);

    std::vector<float> speedsAtThrow;
    // Measures inside the event, at the moment of the throw; one frame later gravity would have
    // changed the speeds. A piece that is still kinematic is entered as 0, which then fails the
    // speed check.
    engine::Subscription atThrow = head->OnSliced.Add([&] {
        std::vector<engine::RigidBody*> bodies;
        root.GetComponentsInChildren(bodies);
        for (engine::RigidBody* body : bodies)
            speedsAtThrow.push_back(body->isKinematic ? 0.0f : glm::length(body->velocity()));
    });
    world.StepSeconds(0.2);
    EXPECT_EQ(sliced, 1);
    EXPECT_TRUE(head->alreadySliced);
    EXPECT_FALSE(marker->activeSelf()) << "markers go back to their pool";
    EXPECT_EQ(marker->transform().localScale(), head->indicatorOriginScale);
    ASSERT_EQ(speedsAtThrow.size(), 4u) << "every piece has its body";
    for (float speed : speedsAtThrow) EXPECT_NEAR(speed, SliceableHeadParent::kThrowSpeed, 1e-3f);

    // A stroke after the throw must leave everything as it was: the pieces, the stroke count and
    // the number of throws.
    LevelStroke(1.60f);
    world.StepFrames(2);
    EXPECT_EQ(Pieces().size(), 4u) << "a thrown head takes no more strokes";
    EXPECT_EQ(head->slicesCount, 2);
    EXPECT_EQ(sliced, 1);
}

// With a limit of 3, two strokes cut and the third does not. The throw is due at 0.5 s; had the
// third stroke at 0.3 s restarted the wait, it would come at 0.8 s, and the check at 0.55 s would
// find nothing.
TEST_F(Heads, StrokesFromTheLimitOnDoNotCutAndOnlyStartAThrowThatIsNotPending) {
    head->maxSlicesCount = 3;
    LevelStroke(1.70f);
    LevelStroke(1.60f);
    // The second plane at 1.60 lies below the first at 1.70, so it meets the lower piece alone:
    // the upper piece stays whole and the lower becomes two.
    EXPECT_EQ(Pieces().size(), 3u);
    world.StepSeconds(0.3);
    LevelStroke(1.65f);  // the third: no cut, and the pending throw keeps its time
    EXPECT_EQ(Pieces().size(), 3u);
    world.StepSeconds(0.25);
    EXPECT_EQ(sliced, 1) << "thrown half a second after the last cutting stroke";
}

// With a limit of 1 the very first stroke is already at the limit. It neither cuts nor leaves a
// marker, but as no throw is pending it starts one, so a head can be finished without ever being
// cut.
TEST_F(Heads, AStrokeAtTheLimitWithNothingPendingThrowsTheWholeHead) {
    head->maxSlicesCount = 1;
    LevelStroke(1.70f);
    EXPECT_EQ(Pieces().size(), 1u) << "no cut";
    EXPECT_TRUE(head->sliceIndicators.empty());
    world.StepSeconds(0.6);
    EXPECT_EQ(sliced, 1);
}

// The plane needs a direction of movement as well as the blade's; with a movement of zero the
// stroke must be dropped without leaving a marker.
TEST_F(Heads, AStrokeWithoutAPlaneCutsNothing) {
    sword.transform().SetPositionAndRotation({-1, 1.7f, 5}, BladeForward());
    sword.prevPosition = sword.transform().position();  // the sword stood still
    head->AppendSlice(sword);
    EXPECT_EQ(Pieces().size(), 1u);
    EXPECT_TRUE(head->sliceIndicators.empty());
}

namespace {

/// A body of bones: hips and head critical, two-part arms and legs, each
/// upper limb dropping a whole-limb copy while its outer part is on.
struct Limbs : BattleWorld {
    engine::GameObject& root = world.CreateObject("Body");
    DismemberedLimbsParent* parent = nullptr;
    CriticalLimb* head = nullptr;
    CriticalLimb* hips = nullptr;
    struct Side {
        Limb* upper;
        Limb* lower;
    } rightArm{}, leftArm{}, rightLeg{}, leftLeg{};
    engine::MaterialRef cutFace = std::make_shared<engine::Material>("CutFace");
    // Appended to by the subscriptions below. The left arm has none, so cutting it leaves no entry
    // unless it also finishes the body.
    std::vector<std::string> events;
    engine::Subscription onRightArm, onLeg, onMax, onCritical;

    // The loose limbs' pools come first, because the sides refer to them; the references and the
    // cut material are set while the root is still off.
    Limbs() {
        root.SetActive(false);
        // LoosePool adds its pool to the pooler's list, so all three calls have to come before the
        // pools are initialised on the next line. The four sides share these pools, and the name
        // of a spawned copy tells which of the three was chosen.
        auto whole = LoosePool("WholeLimb"), alone = LoosePool("UpperAlone"), outer = LoosePool("OuterAlone");
        pooler->InitializeSingleObjectPools();
        hips = &Bone("Hips", root.transform(), {0, 0.95f, 0}).AddComponent<CriticalLimb>();
        head = &Bone("Head", hips->transform(), {0, 0.6f, 0}).AddComponent<CriticalLimb>();
        // With the root at the origin, the upper arms start at 0.95 + 0.5 = 1.45, the forearms at
        // 1.15, and their ends are at 0.85. The legs start at 0.90, go on at 0.60 and end at 0.30.
        // The cutter test picks its planes from these heights.
        rightArm = MakeSide("RightArm", {-0.2f, 0.5f, 0}, whole, alone, outer);
        leftArm = MakeSide("LeftArm", {0.2f, 0.5f, 0}, whole, alone, outer);
        rightLeg = MakeSide("RightLeg", {-0.09f, -0.05f, 0}, whole, alone, outer);
        leftLeg = MakeSide("LeftLeg", {0.09f, -0.05f, 0}, whole, alone, outer);
        parent = &root.AddComponent<DismemberedLimbsParent>();
        parent->head = *head;
        parent->hips = *hips;
        parent->rightArm = {*rightArm.upper, *rightArm.lower};
        parent->leftArm = {*leftArm.upper, *leftArm.lower};
        parent->rightLeg = {*rightLeg.upper, *rightLeg.lower};
        parent->leftLeg = {*leftLeg.upper, *leftLeg.lower};
        parent->SetSliceMaterial(cutFace);
        root.SetActive(true);
        onRightArm = parent->OnRightArmClipped.Add([this] { events.push_back("right arm"); });
        onLeg = parent->OnLegClipped.Add([this] { events.push_back("leg"); });
        onMax = parent->OnMaxLimbsClipped.Add([this] { events.push_back("max"); });
        onCritical = parent->OnCriticalHit.Add([this](engine::HumanBodyBones bone) {
            events.push_back(std::string("critical ") + std::string(engine::HumanBodyBoneName(bone)));
        });
        world.StepFrames(1);
    }

    engine::GameObject& Bone(const std::string& name, engine::Transform& under, glm::vec3 local) {
        engine::GameObject& bone = world.CreateObject(name, &under);
        bone.transform().SetLocalPosition(local);
        return bone;
    }

    /// A loose limb as its pool hands it out: held by a joint, drawn as skin and cut face.
    std::shared_ptr<Pool> LoosePool(const std::string& name) {
        // Kept under the templates object, as the original that the pool makes its copies from.
        engine::GameObject& loose = world.CreateObject(name, &templates.transform());
        loose.AddComponent<engine::RigidBody>();
        // Present so that a test can see it gone: a copy that kept its joint would stay held
        // instead of falling.
        loose.AddComponent<engine::CharacterJoint>();
        engine::GameObject& mesh = world.CreateObject("Mesh", &loose.transform());
        // Slot 0 is the skin and slot 1 the cut face. "Old" is a placeholder that the body's own
        // cut material has to replace when the copy is spawned.
        mesh.AddComponent<engine::MeshRenderer>().sharedMaterials = {
            std::make_shared<engine::Material>("Skin"), std::make_shared<engine::Material>("Old")};
        auto pool = PoolOf(loose);
        pooler->pools.push_back(pool);
        return pool;
    }

    Side MakeSide(const std::string& name, glm::vec3 at, const std::shared_ptr<Pool>& whole,
                  const std::shared_ptr<Pool>& alone, const std::shared_ptr<Pool>& outer) {
        engine::GameObject& upper = Bone(name + "Upper", hips->transform(), at);
        engine::GameObject& lower = Bone(name + "Lower", upper.transform(), {0, -0.3f, 0});
        // A bare bone without a Limb. It gives the lower limb a far end, so that a plane can pass
        // between its two ends.
        Bone(name + "End", lower.transform(), {0, -0.3f, 0});
        Side side{&upper.AddComponent<Limb>(), &lower.AddComponent<Limb>()};
        // Links the parts so that the upper limb can tell whether its outer part is still on,
        // choose the copy to match, and take the outer part with it.
        side.upper->childLimb = *side.lower;
        side.upper->fullLimbWithChildLimbs = whole;
        side.upper->limbAsPart = alone;
        // The lower limb has nothing further out that could be lost before it, so both of its
        // choices are the same copy.
        side.lower->fullLimbWithChildLimbs = outer;
        side.lower->limbAsPart = outer;
        return side;
    }

    /// The critical hit comes first, the body is announced finished once, and no limb is left.
    void ExpectFinishedBy(const std::string& critical) {
        // Fatal, because front() on an empty list is undefined.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front(), critical);
        EXPECT_EQ(std::count(events.begin(), events.end(), "max"), 1);
        // The limb components are gone by the next frame, not within the call that finished the
        // body.
        world.StepFrames(1);
        std::vector<Limb*> limbs;
        root.GetComponentsInChildren(limbs);
        EXPECT_TRUE(limbs.empty());
    }

    // Counts ordinary and critical limbs in two searches and adds them up, so what remains of a
    // finished body can be told apart from what was never counted.
    int LimbComponentsLeft() {
        std::vector<Limb*> limbs;
        std::vector<CriticalLimb*> critical;
        root.GetComponentsInChildren(limbs);
        root.GetComponentsInChildren(critical);
        return int(limbs.size() + critical.size());
    }
};

}  // namespace

// The upper arm goes while the forearm is still on, so one whole-arm copy drops and one limb is
// counted, not two. Cutting either part again afterwards must change nothing.
TEST_F(Limbs, AnUpperArmCutWithItsForearmOnDropsTheWholeArmAndTakesTheForearmWithIt) {
    int clipped = 0;
    engine::Subscription onClipped = rightArm.upper->OnClipped().Add([&] { ++clipped; });
    rightArm.upper->CutOff();
    EXPECT_EQ(clipped, 1);
    EXPECT_EQ(events, std::vector<std::string>{"right arm"});
    // The bone is not removed from the skeleton; it is shrunk, which also draws in everything
    // attached below it.
    EXPECT_EQ(rightArm.upper->transform().localScale(), glm::vec3(Limb::kClippedScale))
        << "gone from the body";
    ASSERT_TRUE(rightArm.upper->spawnedLimb);
    engine::GameObject& loose = *rightArm.upper->spawnedLimb;
    EXPECT_EQ(loose.name, "WholeLimb");
    EXPECT_NEAR(glm::distance(loose.transform().position(), rightArm.upper->transform().position()), 0,
                1e-5f);
    EXPECT_EQ(
        loose.transform().Find("Mesh")->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials[1],
        cutFace);
    // The joint disappears with the next frame, so the check cannot come straight after the cut.
    world.StepFrames(1);
    EXPECT_EQ(loose.GetComponent<engine::Joint>(), nullptr) << "the loose copy falls free";

    EXPECT_TRUE(rightArm.lower->isClipped) << "lost with the upper arm";
    rightArm.lower->CutOff();
    rightArm.upper->CutOff();
    EXPECT_EQ(clipped, 1);
    EXPECT_FALSE(rightArm.lower->spawnedLimb);
    EXPECT_EQ(parent->clippedLimbsCount, 1);
}

// The opposite order: the forearm is already off, so the upper arm has to choose the copy without
// one. The two cuts are separate and count as two.
TEST_F(Limbs, AnUpperArmCutAfterItsForearmDropsTheUpperArmAlone) {
    leftArm.lower->CutOff();
    ASSERT_TRUE(leftArm.lower->spawnedLimb);
    EXPECT_EQ(leftArm.lower->spawnedLimb->name, "OuterAlone");
    leftArm.upper->CutOff();
    ASSERT_TRUE(leftArm.upper->spawnedLimb);
    EXPECT_EQ(leftArm.upper->spawnedLimb->name, "UpperAlone");
    EXPECT_TRUE(events.empty()) << "no right arm, no leg";
    EXPECT_EQ(parent->clippedLimbsCount, 2);
}

// Follows the count: the right leg adds 2, the arm makes 3, and the left leg makes 5. The maximum
// is announced after the leg's own event, and once.
TEST_F(Limbs, ALegCountsTwiceAndTheCountReachingItsMaximumFinishesTheBodyOnce) {
    parent->maxClippedLimbs = 5;
    rightLeg.lower->CutOff();
    EXPECT_EQ(events, std::vector<std::string>{"leg"});
    EXPECT_EQ(parent->ClippedLegsCount(), 1);
    EXPECT_EQ(parent->clippedLimbsCount, 2);
    rightArm.lower->CutOff();
    leftLeg.upper->CutOff();  // 3 + 2: the second count of this leg reaches the maximum
    EXPECT_EQ(events, (std::vector<std::string>{"leg", "right arm", "leg", "max"}));
    EXPECT_EQ(parent->clippedLimbsCount, 5);

    world.StepFrames(1);
    EXPECT_EQ(LimbComponentsLeft(), 1) << "only the hips, which are not among the counted limbs, stay";
    std::vector<Limb*> limbs;
    root.GetComponentsInChildren(limbs);
    EXPECT_TRUE(limbs.empty()) << "a finished body has no limb left to cut";
}

// The lower leg is still on and is lost with the upper, yet the count stops at 2: a leg counts
// double once, not once for each of its parts.
TEST_F(Limbs, WithAMaximumOfTwoOneLegFinishesTheBodyAndIsAnnouncedOnce) {
    parent->maxClippedLimbs = 2;
    rightLeg.upper->CutOff();
    EXPECT_EQ(events, (std::vector<std::string>{"leg", "max"}));
    EXPECT_EQ(parent->clippedLimbsCount, 2);
}

TEST_F(Limbs, CuttingTheHeadIsACriticalHitOnTheHeadBoneThatFinishesTheBodyAtOnce) {
    head->CutOff();
    ExpectFinishedBy("critical Head");
}

// The hips are not among the counted limbs, and cutting them must finish the body all the same.
TEST_F(Limbs, CuttingTheHipsIsACriticalHitOnTheHipsBoneThatFinishesTheBodyAtOnce) {
    hips->CutOff();
    ExpectFinishedBy("critical Hips");
}

TEST_F(Limbs, AStrokeTakesOffTheLimbsWhoseBonesItCrossesInnerFirst) {
    LimbCutter& cutter = root.AddComponent<LimbCutter>();
    cutter.limbs = *parent;
    // Level, between the elbows and the wrists: both forearms, nothing else.
    const float forearms = rightArm.lower->transform().position().y - 0.15f;
    cutter.CutLimbsCrossedBy(engine::SlicePlane::FromNormalAndPoint({0, 1, 0}, {0, forearms, 0}));
    EXPECT_TRUE(rightArm.lower->isClipped && leftArm.lower->isClipped);
    EXPECT_FALSE(rightArm.upper->isClipped || leftArm.upper->isClipped);
    EXPECT_EQ(events, std::vector<std::string>{"right arm"});
    // Upright through the right leg's joint line: the upper leg goes, its lower part with it.
    const float rightLegX = rightLeg.upper->transform().position().x;
    // With its normal along Z this is the plane z = 0. Both ends of the leg's bone lie in it at
    // distance 0, so the bone does not pass from one side to the other.
    cutter.CutLimbsCrossedBy(engine::SlicePlane::FromNormalAndPoint({0, 0, 1}, {rightLegX, 0, 0.0f}));
    EXPECT_FALSE(rightLeg.upper->isClipped) << "a plane along the bone does not cross it";
    // The height 0.75 is between the start of the upper legs at 0.90 and that of the lower legs at
    // 0.60. The lower right leg is not crossed itself; it goes because the upper one takes it
    // along.
    cutter.CutLimbsCrossedBy(engine::SlicePlane::FromNormalAndPoint({0, 1, 0}, {0, 0.75f, 0}));
    EXPECT_TRUE(rightLeg.upper->isClipped && rightLeg.lower->isClipped && leftLeg.upper->isClipped);
    EXPECT_EQ(rightLeg.upper->spawnedLimb->name, "WholeLimb");
}
