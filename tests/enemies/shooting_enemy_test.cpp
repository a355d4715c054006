// The shooting enemy and its bullets: when it fires and how often, what a
// bullet does to the player on arrival and after the sword cut it, and the
// hands held on the gun.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enemies/bullet.h"
#include "enemies/enemy_gun.h"
#include "enemies/gun_hold_ik.h"
#include "enemies/shooting_enemy.h"
#include "player/player_health.h"
#include "weapons/battle_world.h"

using namespace game;
using game::testing::BattleWorld;

namespace {

// Plays a shooting enemy and its pooled bullets against a standing player, and reads the outcome
// from health, the pool and the hub's events. The constructor builds the bullet template, lists
// its pool and then initialises the pooler, in that order, so the guns have bullets to fire. In
// the firing tests, raising `playerEntered` sets the shooter off, and a kill or the start of a cut
// keeps it from firing. Shots are detected by counting the bullets present in the world. The last
// test stands apart and checks how both hands are weighted towards a grip.
struct Shooters : BattleWorld {
    static constexpr float kBulletSpeed = 10;

    // The player's body carries its health, as the player's rig does.
    engine::GameObject& playerRig = world.CreateObject("Player");
    engine::GameObject& view = world.CreateObject("Camera", &playerRig.transform());
    PlayerHealth& health = playerRig.AddComponent<PlayerHealth>();
    engine::GameObject& bulletTemplate = world.CreateObject("Bullet", &templates.transform());
    engine::Event<> playerEntered;  // the waypoint's arrival

    Shooters() {
        view.tag = "MainCamera";
        view.transform().SetLocalPosition({0, 1.6f, 0});
        view.AddComponent<engine::Camera>();
        playerRig.tag = "Player";
        playerRig.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& capsule = playerRig.AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        capsule.center = {0, 0.9f, 0};
        // Both start at 5, so one hit leaves 4 and a bullet that was cut leaves 5.
        health.maxHealth = health.currentHealth = 5;
        health.fullRecoveryTime = 1000;  // no healing within a test
        MakeBulletTemplate();
        pooler->pools.push_back(PoolOf(bulletTemplate));
        pooler->InitializePooler();
    }

    void MakeBulletTemplate() {
        auto& body = bulletTemplate.AddComponent<engine::RigidBody>();
        // Without gravity the flight is level: 0.3 s at speed 10 takes the bullet from z 10 to z 7
        // at the same height.
        body.useGravity = false;
        bulletTemplate.AddComponent<engine::SphereCollider>().radius = 0.1f;
        auto& trail = bulletTemplate.AddComponent<engine::TrailRenderer>();
        engine::GameObject& model = world.CreateObject("Model", &bulletTemplate.transform());
        // Brings the 0.5 sphere down to 0.1, the radius of the collider on the bullet itself.
        model.transform().SetLocalScale(glm::vec3(0.2f));
        model.AddComponent<engine::MeshFilter>(
            std::make_shared<engine::Mesh>(engine::MakeSphere(0.5f, 8, 4)));
        model.AddComponent<engine::MeshRenderer>();
        model.AddComponent<engine::RigidBody>().isKinematic = true;
        // Off, so in flight the bullet touches things through its root's sphere alone.
        model.AddComponent<engine::SphereCollider>().SetEnabled(false);
        auto& sliceable = model.AddComponent<engine::Sliceable>();
        auto& bullet = bulletTemplate.AddComponent<Bullet>();
        bullet.speed = kBulletSpeed;
        bullet.rigidbody = body;
        bullet.trailRenderer = trail;
        bullet.sliceable = sliceable;
    }

    /// A gun 10 units in front of the player, aimed at its chest.
    EnemyGun& MakeGun() {
        engine::GameObject& object = world.CreateObject("Gun");
        // A level shot from height 1.2 meets the player's capsule, which spans 0 to 1.8.
        object.transform().SetPositionAndRotation({0, 1.2f, 10}, engine::LookRotation({0, 0, -1}));
        auto& gun = object.AddComponent<EnemyGun>();
        gun.barrel = object.transform();
        return gun;
    }

    /// A shooting enemy 12 units away, listening to `playerEntered`.
    ShootingEnemy& MakeShooter() {
        engine::GameObject& root = world.CreateObject("ShootingEnemy");
        root.SetActive(false);
        root.transform().SetPositionAndRotation({0, 0, 12}, engine::LookRotation({0, 0, -1}));
        auto& enemyHealth = root.AddComponent<EnemyHealth>();
        auto& slicing = root.AddComponent<SliceableRagdollParent>();
        auto& shooter = root.AddComponent<ShootingEnemy>();
        shooter.enemyHealth = enemyHealth;
        shooter.sliceableRagdollParent = slicing;
        shooter.gun = MakeGun();
        shooter.gun->transform().SetParent(&root.transform(), true);
        root.SetActive(true);
        world.StepFrames(1);
        shooter.ListenToWaypoint(shooter, playerEntered);
        return shooter;
    }

    // The template carries a Bullet too, but the first test expects 1 after a single shot, so the
    // search must pass over the template and the bullets waiting in the pool.
    std::vector<Bullet*> BulletsInFlight() {
        std::vector<Bullet*> all;
        world.FindObjectsOfType(all);
        return all;
    }
};

}  // namespace

TEST_F(Shooters, ABulletTakesAHitPointOnArrivalNoneOnceCutAndOnlyAnUncutOneComesBack) {
    struct Case {
        const char* what;
        bool cut;
        float healthAfter;
        bool handedOutAgain;
    };
    for (const Case& c :
         {Case{"flies into the player", false, 4, true}, Case{"cut on the way", true, 5, false}}) {
        // Restored for each case, since the first one costs the player a point.
        health.currentHealth = 5;
        EnemyGun& gun = MakeGun();
        gun.Fire();
        ASSERT_EQ(BulletsInFlight().size(), 1u) << c.what;
        Bullet& bullet = *BulletsInFlight()[0];
        // Follows the very object that was fired, so it can be compared at the end with what the
        // pool hands out.
        engine::Handle<engine::GameObject> shot(bullet.gameObject());
        world.StepSeconds(0.3);
        EXPECT_NEAR(bullet.transform().position().z, 10 - 0.3f * kBulletSpeed, 0.2f) << "flies straight";
        if (c.cut) {
            Sword& sword = MakeSword(bullet.transform().position() + glm::vec3(0, 0, 0.5f));
            // Gives the sword a motion of 0.1 along x, from which the cut gets its direction.
            sword.prevPosition = sword.transform().position() - glm::vec3(0.1f, 0, 0);
            bullet.SliceBy(sword);
            EXPECT_FALSE(shot->activeSelf()) << "the cut bullet is hidden at once";
            std::vector<engine::Sliceable*> halves;
            world.FindObjectsOfType(halves);
            // The hidden bullet's own Sliceable no longer shows up, so the two found here are the
            // halves.
            ASSERT_EQ(halves.size(), 2u) << "cut in half";
            for (engine::Sliceable* half : halves) {
                auto* body = half->GetComponent<engine::RigidBody>();
                ASSERT_NE(body, nullptr);
                EXPECT_FALSE(body->isKinematic);
                EXPECT_NEAR(glm::length(body->velocity()), Bullet::kHalfSpeed, 1e-3f) << "tumbles away";
            }
        }
        // Now 1.8 s after the launch, while the flight to the capsule's surface takes about (10 -
        // 0.4 - 0.1) / 10 = 0.95 s.
        world.StepSeconds(1.5);
        EXPECT_FLOAT_EQ(health.currentHealth, c.healthAfter) << c.what;
        world.StepSeconds(Bullet::kLifetime - 2.0);  // 9.8 s after the launch
        EXPECT_TRUE(shot->activeSelf() != c.cut) << c.what << ": still out just before ten seconds";
        // Reaches 10.1 s after the launch, just past the lifetime. An uncut bullet stays out until
        // then even though it met the player long before.
        world.StepSeconds(0.3);
        EXPECT_FALSE(shot->activeSelf()) << c.what;
        // Spawning the same object again proves that it went back to the pool. The result may be
        // null, hence the check before it is returned.
        engine::GameObject* next = pooler->SpawnObject(Bullet::kPoolTag);
        EXPECT_EQ(next == shot.Get(), c.handedOutAgain) << c.what;
        if (next) pooler->ReturnObject(*next, Bullet::kPoolTag);
        world.StepFrames(1);
    }
}

TEST_F(Shooters, FiresFromThePlayersArrivalOnAtIrregularIntervalsAndNeverAfterDyingOrBeingCut) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They receive the
        // shooter as an argument, since each case builds a new one.
        void (*before)(ShootingEnemy&, engine::Event<>&);
        bool fires;
    };
    const Case cases[] = {
        {"the player arrives", [](ShootingEnemy&, engine::Event<>& entered) { entered.Raise(); }, true},
        {"the player is not there yet", [](ShootingEnemy&, engine::Event<>&) {}, false},
        {"killed before the player arrives",
         [](ShootingEnemy& enemy, engine::Event<>& entered) {
             enemy.EnemyHealth()->TakeDamage(1000);
             entered.Raise();
         },
         false},
    };
    for (const Case& c : cases) {
        ShootingEnemy& shooter = MakeShooter();
        engine::Handle<engine::GameObject> root(shooter.gameObject());
        shooter.shootPeriod = 1;
        // Bullets from an earlier case may still be flying, so shots are counted from this number
        // and not from zero.
        const std::size_t already = BulletsInFlight().size();
        c.before(shooter, playerEntered);
        std::vector<double> shots;
        std::size_t seen = already;
        // Eight seconds at 60 frames a second. Three shots need two gaps, at most 5 s together,
        // which leaves time for the wait before the first.
        for (int frame = 0; frame < 8 * 60; ++frame) {
            world.StepFrames(1);
            if (BulletsInFlight().size() > seen) shots.push_back(world.time().time());
            // Follows the count down as well as up. Otherwise a bullet that went back to the pool
            // would hide the next shot.
            seen = BulletsInFlight().size();
        }
        if (!c.fires) {
            EXPECT_TRUE(shots.empty()) << c.what;
            // The handle is empty if the enemy was already destroyed by its death.
            if (root) world.Destroy(*root);
            continue;
        }
        ASSERT_GE(shots.size(), 3u) << c.what;
        for (std::size_t i = 1; i < shots.size(); ++i) {
            const double gap = shots[i] - shots[i - 1];
            // The allowance of 0.02 covers one frame of about 0.017 s, because shots are timed
            // only after a whole frame.
            EXPECT_GE(gap, 1.5 - 0.02) << "shot " << i;
            EXPECT_LE(gap, 2.5 + 0.02) << "shot " << i;
        }
        double shortest = 1e9, longest = 0;
        for (std::size_t i = 1; i < shots.size(); ++i) {
            shortest = std::min(shortest, shots[i] - shots[i - 1]);
            longest = std::max(longest, shots[i] - shots[i - 1]);
        }
        EXPECT_GT(longest - shortest, 0.05) << "the intervals are drawn, not fixed";
        if (root) world.Destroy(*root);
    }
}

TEST_F(Shooters, ACutStopsTheFiringAndTheCompletedCutKills) {
    ShootingEnemy& shooter = MakeShooter();
    SliceableRagdollParent& slicing = *shooter.sliceableRagdollParent;
    int defeats = 0;
    engine::Subscription onDefeated = hub.OnEnemyDefeated.Add([&] { ++defeats; });
    engine::Handle<engine::GameObject> root(shooter.gameObject());
    playerEntered.Raise();
    world.StepFrames(2);
    EXPECT_TRUE(shooter.canAttack);
    // The test raises the slicing component's events by hand, so the shooter's reaction is checked
    // without a real cut.
    slicing.OnStartedSlice.Raise();
    EXPECT_FALSE(shooter.canAttack) << "a cut stops the firing";
    const std::size_t flying = BulletsInFlight().size();
    // Bullets live for ten seconds, so none already out can leave the count during these three,
    // and a changed number would mean a new shot.
    world.StepSeconds(3);
    EXPECT_EQ(BulletsInFlight().size(), flying) << "no shot after the cut began";
    slicing.OnSliced.Raise();
    world.StepFrames(1);
    EXPECT_FALSE(root) << "the completed cut kills it";
    EXPECT_EQ(defeats, 1);
}

TEST_F(Shooters, BothHandsReachForTheGripAndLetGoAtOnce) {
    engine::GameObject& body = world.CreateObject("Body");
    auto& animator = body.AddComponent<engine::Animator>(EnemyController());
    engine::GameObject& grip = world.CreateObject("Grip");
    grip.transform().SetPositionAndRotation({0.2f, 1.3f, 0.4f}, engine::EulerRotation({0, 30, 0}));
    auto& hold = body.AddComponent<GunHoldIK>();
    hold.animator = animator;
    hold.handsIKTarget = grip.transform();
    hold.CanHold(true);
    // The fade closes in on 1 exponentially: a rate of 2 per second over 0.5 s leaves e^-1, about
    // 0.37, and so a weight near 0.63.
    world.StepSeconds(0.5);
    const float halfway = hold.weight;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 0.7f) << "fades in: about 1 - e^-1 after half a second";
    for (engine::AvatarIKGoal hand : {engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightHand}) {
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(hand), halfway);
        EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(hand), halfway);
        EXPECT_LT(glm::distance(animator.GetIKPosition(hand), grip.transform().position()), 1e-5f);
    }
    hold.CanHold(false);
    // One frame is enough to reach exactly 0, so letting go has no fade of its own.
    world.StepFrames(1);
    EXPECT_EQ(hold.weight, 0.0f);
}
