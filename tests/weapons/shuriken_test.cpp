// The shuriken hand and its stars: aiming, single throws with the reload,
// volleys, flight and return to the pool, effects.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "weapons/battle_world.h"
#include "weapons/shuriken_gun.h"

using namespace game;
using game::testing::BattleWorld;

namespace {

// Adds a throwing hand to the battlefield. The star is held at ShurikenPlace, which hangs under
// the moving left hand, so it follows the hand as that drops and rises.
struct ShurikenHand : BattleWorld {
    engine::GameObject& handObject = world.CreateObject("ShurikenHand");
    engine::GameObject& leftHandObject = world.CreateObject("LeftHand", &handObject.transform());
    engine::GameObject& place = world.CreateObject("ShurikenPlace", &leftHandObject.transform());
    ShurikenGun* gun = nullptr;

    ShurikenHand() {
        leftHandObject.transform().SetLocalPosition({0.3f, -0.2f, 0.5f});
        auto controller = std::make_shared<engine::AnimatorController>();
        // The controller declares just the TapAttack trigger and one looping state without
        // transitions: the throw's animation parameter exists, but firing it changes no state.
        // Timing in these tests therefore comes from the delays below.
        engine::AnimatorParameter tap;
        tap.name = "TapAttack";
        tap.type = engine::AnimatorParameterType::Trigger;
        controller->parameters.push_back(tap);
        controller->layers.resize(1);
        controller->layers[0].states.push_back(State("Hold", 1.0f, true));
        auto& animator = leftHandObject.AddComponent<engine::Animator>(controller);
        gun = &handObject.AddComponent<ShurikenGun>();
        gun->leftHand = animator;
        gun->shurikenPlace = place.transform();
        // Even run one after another the three delays total 1.1 seconds, and the waits in the
        // tests are chosen around that sum.
        gun->actualLaunchDelay = 0.2f;
        gun->reloadDelay = 0.3f;
        gun->reloadTime = 0.6f;
        // One frame passes after the fields are set, so the gun's first update already finds its
        // animator, place and delays.
        world.StepFrames(1);
    }

    // Collects every Shuriken the world finds and keeps those marked as launched, so held and
    // pooled stars are left out. It is static and takes the world as an argument, and the order of
    // the result carries no meaning.
    static std::vector<Shuriken*> Flying(engine::World& world) {
        std::vector<Shuriken*> all, flying;
        world.FindObjectsOfType(all);
        for (Shuriken* star : all)
            if (star->isLaunched) flying.push_back(star);
        return flying;
    }
};

}  // namespace

TEST_F(ShurikenHand, AStarThatHitsNothingFlies60UnitsAndReturnsToItsPool) {
    gun->PrepareNextShuriken();
    engine::Handle<Shuriken> star = gun->currentShuriken;
    ASSERT_TRUE(star);
    EXPECT_EQ(star->transform().parent(), &place.transform()) << "held in the hand";
    // The target is far beyond the 60 units a star may travel, so the flight ends by distance and
    // not by arrival.
    gun->Shot({0, 0, 200});
    glm::vec3 launchedAt(0), lastInFlight(0);
    bool seenFlying = false;
    // The star is still held for the launch delay, so the loop first waits to see it flying and
    // then runs until the flight ends. The cap of 200 frames stops a star that never launches or
    // never returns from hanging the test.
    for (int frame = 0; frame < 200 && (!seenFlying || star->isLaunched); ++frame) {
        world.StepFrames(1);
        if (star->isLaunched && !seenFlying) {
            seenFlying = true;
            launchedAt = star->transform().position();
            EXPECT_TRUE(star->collider->enabled() && star->trigger->enabled()) << "colliders live in flight";
            EXPECT_TRUE(star->trailRenderer->shown());
        }
        // Sampled only while launched: once the flight ends the star is back in its pool and its
        // position no longer says how far it flew.
        if (star->isLaunched) lastInFlight = star->transform().position();
    }
    ASSERT_TRUE(seenFlying);
    // Measured from the first frame it was seen flying, so up to one step of it is missing.
    EXPECT_NEAR(glm::distance(launchedAt, lastInFlight), 60.0f, 0.7f);
    EXPECT_FALSE(star->gameObject().activeSelf()) << "back in the pool";
    EXPECT_FALSE(star->collider->enabled());
    EXPECT_FALSE(star->trailRenderer->enabled());
    // The pool is asked for by the prefab's object name, since PoolOf sets no other key.
    EXPECT_EQ(pooler->SpawnObject("Shuriken"), &star->gameObject()) << "handed out again";
}

TEST_F(ShurikenHand, ASecondTapBeforeTheNextStarIsReadyThrowsNothing) {
    gun->PrepareNextShuriken();
    // Read before the throw, because the reload moves the hand and must bring it back to this very
    // place.
    const glm::vec3 start = leftHandObject.transform().localPosition();
    gun->Shot({0, 0, 50});
    // 0.25 seconds is just past the launch delay of 0.2, so the star has left but the reload has
    // not delivered another.
    world.StepSeconds(0.25);
    EXPECT_FALSE(gun->currentShuriken) << "released after the launch delay";
    gun->Shot({0, 0, 50});
    // Now 0.75 seconds after the first tap. Had the second tap at 0.25 been accepted, its star
    // would have left by about 0.45 and the count would be 2.
    world.StepSeconds(0.5);
    EXPECT_EQ(Flying(world).size(), 1u) << "the second tap found an empty hand";
    EXPECT_LT(leftHandObject.transform().localPosition().y, start.y - 1.0f) << "the hand dropped to reload";
    // Brings the total to 1.35 seconds, beyond the 1.1 that all the delays add up to.
    world.StepSeconds(0.6);
    EXPECT_TRUE(gun->currentShuriken) << "ready again after reloadDelay + reloadTime";
    EXPECT_NEAR(glm::distance(leftHandObject.transform().localPosition(), start), 0.0f, 1e-3f);
}

TEST_F(ShurikenHand, AVolleyLaunchesOneStarPerTargetInOneFrameTheHeldOneFirst) {
    gun->PrepareNextShuriken();
    // Kept separately because the gun lets go of its current star when it throws, and the test
    // must still find that star afterwards.
    engine::Handle<Shuriken> held = gun->currentShuriken;
    const std::vector<glm::vec3> targets = {{-5, 0, 20}, {0, 0, 20}, {5, 0, 20}};
    gun->MultipleThrow(targets);
    std::size_t flying = 0;
    int frames = 0;
    // Stops at the first frame with a star in flight. If the launches were spread over several
    // frames, the count read here would be below 3.
    while (flying == 0 && frames++ < 60) {
        world.StepFrames(1);
        flying = Flying(world).size();
    }
    EXPECT_EQ(flying, 3u) << "all three left in the same frame";
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->isLaunched);
    const glm::vec3 heading = held->transform().forward();
    // Seen from the origin, neighbouring targets are about 14 degrees apart, a cosine near 0.97. A
    // limit of 0.99 allows about 8 degrees, so heading for the middle target would fail.
    EXPECT_GT(glm::dot(heading, glm::normalize(targets[0] - held->transform().position())), 0.99f)
        << "the held star went to the first target";
    EXPECT_FALSE(gun->currentShuriken) << "no reload after a volley";
}

TEST_F(ShurikenHand, TheAimPointIsTheHitUnderThePointerOr50UnitsAlongItsRay) {
    engine::GameObject& cameraObject = world.CreateObject("Camera");
    cameraObject.tag = "MainCamera";
    // Looking up at the empty sky, above the ground of the battlefield.
    cameraObject.transform().SetPositionAndRotation({0, 10, 0}, engine::LookRotation({0, 1, 0}, {0, 0, 1}));
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    gun->followMouseRayHelper = camera;
    // Built from the same pointer position the gun reads, so both work with one ray wherever the
    // pointer happens to be.
    const engine::Ray ray = camera.ScreenPointToRay(glm::vec3(world.input().mousePosition(), 0));

    const glm::vec3 missed = gun->InputRaycastHitPoint();
    EXPECT_NEAR(glm::distance(missed, ray.GetPoint(50)), 0.0f, 1e-3f);

    engine::GameObject& wall = world.CreateObject("Wall");
    // Centre 20 units along the ray with radius 1, so the ray enters the sphere at 19. No frame is
    // stepped before the query, so a new collider must be visible to raycasts at once.
    wall.transform().SetPosition(ray.GetPoint(20));
    wall.AddComponent<engine::SphereCollider>().radius = 1;
    const glm::vec3 struck = gun->InputRaycastHitPoint();
    EXPECT_NEAR(glm::distance(struck, ray.GetPoint(19)), 0.0f, 1e-2f) << "the near side of the wall";
}

TEST_F(ShurikenHand, EffectsFollowTheGrantAndOnlyTheHeldStarIsSwitchedOff) {
    gun->PrepareNextShuriken();
    engine::Handle<Shuriken> first = gun->currentShuriken;
    // The grant arrives while the star is already in the hand, so the gun has to update it at once
    // and also remember the index for stars it prepares later.
    hub.OnSuperpowerAdded.Raise(1);
    EXPECT_TRUE(first->GetEffect(1)->activeSelf());
    gun->Shot({0, 0, 50});
    world.StepSeconds(1.2);  // thrown and reloaded
    engine::Handle<Shuriken> second = gun->currentShuriken;
    ASSERT_TRUE(second);
    // The checks below only make sense for two different stars: one must lose the effect while the
    // other keeps it.
    ASSERT_NE(second.Get(), first.Get());
    EXPECT_TRUE(second->GetEffect(1)->activeSelf()) << "the next star shows the effect too";
    hub.OnWinLevel.Raise();
    EXPECT_FALSE(second->GetEffect(1)->activeSelf());
    EXPECT_TRUE(first->GetEffect(1)->activeSelf()) << "the thrown star keeps it";
    // -1 means no power is granted, so stars prepared from here on start without an effect.
    EXPECT_EQ(gun->superPowerIndex, -1);
    EXPECT_EQ(first->GetEffect(7), nullptr);
}

TEST_F(ShurikenHand, AFlyingStarCutsAnEnemyAsTheSwordDoes) {
    Enemy enemy = MakeEnemy({0, 0, 12});
    // Must outlast the one second simulated below, or the pieces could leave the root before
    // PieceCount looks for them.
    enemy.slicing->delayBeforeSlice = 100;  // holds the pieces to count them
    int hits = 0;
    engine::Subscription onHit = hub.OnSwordHit.Add([&](glm::vec3) { ++hits; });
    world.StepFrames(1);
    // Raises the throw to chest height: with the hand's offset the star starts near y = 1, within
    // the capsule's span from 0 to 1.8.
    handObject.transform().SetPosition({0, 1.2f, 0});
    gun->PrepareNextShuriken();
    gun->Shot({0, 1.2f, 12});
    world.StepSeconds(1.0);
    // The star carries two colliders and crosses the enemy's reach trigger before touching the
    // body, yet the whole pass must count as a single hit.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(enemy.slicing->IsInSlicePose()) << "the star's flight and its rolled blade give the plane";
    EXPECT_EQ(PieceCount(*enemy.root), 2);
}
