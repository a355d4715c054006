#pragma once
// A boss arena for the boss tests: the core managers, physics, animators and
// tweens, the pools of the blast and the breakable copy, a camera on a player
// rig whose hits are counted, a save for the level number, and the shipped
// robot built from its template.

#include <gtest/gtest.h>

#include <memory>

#include "boss/boss_robot.h"
#include "boss/boss_types.h"
#include "core/animator_hashes.h"
#include "core/core_content.h"
#include "core/core_world.h"
#include "core/object_pooler.h"
#include "core/random.h"
#include "enemies/enemies_types.h"
#include "platform/animation/animation_content.h"
#include "platform/animation/animation_system.h"
#include "platform/content/content.h"
#include "platform/physics/physics_content.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_content.h"
#include "platform/slicer/slicer_content.h"
#include "platform/slicer/slicer_system.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/ui_content.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "weapons/sword.h"
#include "weapons/weapons_types.h"

namespace game::testing {

/// The player's hit points as the robot sees them: every hit counted with its time.
class CountedHits : public HitTarget {
    ENGINE_COMPONENT(CountedHits)
public:
    std::vector<double> at;
    void TakeDamage() override { at.push_back(world().time().time()); }
};

struct BossWorld : CoreWorld {
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::TypeRegistry registry;
    engine::FolderContentFiles files{BR_CONTENT_DIR};
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
    std::unique_ptr<engine::Content> content;
    engine::GameObject& playerRig = world.CreateObject("Player");
    engine::GameObject& view = world.CreateObject("Main Camera", &playerRig.transform());
    CountedHits& hits = playerRig.AddComponent<CountedHits>();
    ObjectPooler* pooler = nullptr;

    BossWorld() {
        engine::RegisterRenderTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::RegisterAnimationTypes(registry);
        engine::RegisterUiTypes(registry);
        engine::RegisterSlicerTypes(registry);
        RegisterCoreTypes(registry);
        RegisterWeaponsTypes(registry);
        RegisterEnemiesTypes(registry);
        RegisterBossTypes(registry);
        Random::InitState(7);
        AnimatorHashes::CacheHashes();
        engine::AnimationSystem::Of(world);
        engine::TweenEngine::Of(world);
        engine::SlicerSystem::Of(world);
        content = std::make_unique<engine::Content>(world, registry, files);
        view.tag = "MainCamera";
        view.transform().SetLocalPosition({0, 1.6f, 0});
        view.AddComponent<engine::Camera>();
        MakePooler();
    }

    void MakePooler() {
        engine::GameObject& object = world.CreateObject("ObjectPooler");
        object.SetActive(false);
        pooler = &object.AddComponent<ObjectPooler>();
        for (const char* name : {"effects/Explosion", "enemies/RobotBreakable"}) {
            auto pool = std::make_shared<Pool>();
            pool->prefab = content->Template(name);
            EXPECT_TRUE(pool->prefab) << name;
            pooler->pools.push_back(pool);
        }
        object.SetActive(true);
    }

    void AtLevel(int level) { save->SetInt(GameConstants::PrefsCurrentUILevel, level); }

    /// The shipped robot, 26 units ahead, through its first frame (hidden, its lasers put away).
    BossRobot& MakeRobot() {
        engine::GameObject* source = content->Template("enemies/BossRobot");
        EXPECT_NE(source, nullptr);
        engine::GameObject& robot = world.Instantiate(*source, {0, 0, 26}, engine::LookRotation({0, 0, -1}));
        robot.SetActive(true);
        world.StepFrames(1);
        return *robot.GetComponent<BossRobot>();
    }

    /// A robot risen at `level` with its lasers mounted, just before they start to charge.
    BossRobot& GreetedRobot(int level) {
        AtLevel(level);
        BossRobot& robot = MakeRobot();
        robot.GreetNStartAttack();
        return robot;
    }

    /// Something that carries a sword touching `laser`'s trigger: a star's hit.
    void HitWithStar(RoboLaser& laser) {
        engine::GameObject& star = world.CreateObject("Star");
        auto& collider = star.AddComponent<engine::SphereCollider>();
        star.AddComponent<Sword>();
        laser.Health()->OnTriggerEnter(collider);
        world.Destroy(star);
    }
};

}  // namespace game::testing
