#include "enemies/enemies_types.h"

#include <fmt/format.h>

#include "enemies/bullet.h"
#include "enemies/emodji_handler.h"
#include "enemies/enemy_gun.h"
#include "enemies/enemy_health.h"
#include "enemies/explosion.h"
#include "enemies/explosive_barrel.h"
#include "enemies/gun_hold_ik.h"
#include "enemies/obstacle.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/shooting_enemy.h"
#include "enemies/striking_enemy.h"
#include "platform/content/field_codec.h"

namespace game {

void RegisterEnemiesTypes(engine::TypeRegistry& registry) {
    registry.AddEnum<Emodji>(
        "Emodji", {{"Angry", Emodji::Angry}, {"Damaged", Emodji::Damaged}, {"Defeated", Emodji::Defeated}});
    registry.AddComponent<EmodjiHandler>("EmodjiHandler")
        .Field("angry", &EmodjiHandler::angry)
        .Field("damaged", &EmodjiHandler::damaged)
        .Field("defeated", &EmodjiHandler::defeated);
    registry.AddComponent<EnemyHealth>("EnemyHealth")
        .Field("maxHealth", &EnemyHealth::maxHealth)
        .Check([](const EnemyHealth& health, engine::CheckReport& report) {
            // An enemy born with no health would be defeated by nothing and never counted.
            if (!(health.maxHealth > 0))
                report.Error("maxHealth",
                             fmt::format("expected positive hit points, found {}", health.maxHealth));
        });
    registry.AddComponent<StrikingEnemy>("StrikingEnemy")
        .Field("rewardForKill", &StrikingEnemy::rewardForKill)
        .Field("emodjiHandler", &StrikingEnemy::emodjiHandler)
        .Field("enemyHealth", &StrikingEnemy::enemyHealth)
        .Field("attackPeriod", &StrikingEnemy::attackPeriod)
        .Field("movementSpeed", &StrikingEnemy::movementSpeed)
        .Field("animator", &StrikingEnemy::animator)
        .Field("lookAtTarget", &StrikingEnemy::lookAtTarget)
        .Field("ragdoll", &StrikingEnemy::ragdoll)
        .Field("sliceableRagdollParent", &StrikingEnemy::sliceableRagdollParent)
        .Field("downGroundRayLength", &StrikingEnemy::downGroundRayLength)
        .Field("isMovementBlocked", &StrikingEnemy::isMovementBlocked)
        .Field("isAttackBlocked", &StrikingEnemy::isAttackBlocked)
        .Field("movementTypeValue", &StrikingEnemy::movementTypeValue)
        .Check([](const StrikingEnemy& enemy, engine::CheckReport& report) {
            if (!(enemy.attackPeriod > 0))
                report.Error("attackPeriod",
                             fmt::format("expected positive seconds, found {}", enemy.attackPeriod));
            if (!(enemy.movementSpeed >= 0))
                report.Error("movementSpeed", fmt::format("expected units per second of 0 or more, found {}",
                                                          enemy.movementSpeed));
            if (enemy.rewardForKill < 0)
                report.Error("rewardForKill",
                             fmt::format("expected coins of 0 or more, found {}", enemy.rewardForKill));
        });
    registry.AddComponent<ShootingEnemy>("ShootingEnemy")
        .Field("rewardForKill", &ShootingEnemy::rewardForKill)
        .Field("emodjiHandler", &ShootingEnemy::emodjiHandler)
        .Field("enemyHealth", &ShootingEnemy::enemyHealth)
        .Field("shootPeriod", &ShootingEnemy::shootPeriod)
        .Field("gun", &ShootingEnemy::gun)
        .Field("gunHoldIk", &ShootingEnemy::gunHoldIk)
        .Field("animator", &ShootingEnemy::animator)
        .Field("lookAtTarget", &ShootingEnemy::lookAtTarget)
        .Field("ragdoll", &ShootingEnemy::ragdoll)
        .Field("sliceableRagdollParent", &ShootingEnemy::sliceableRagdollParent)
        .Field("isSpaceShootEnabled", &ShootingEnemy::isSpaceShootEnabled)
        .Field("downGroundRayLength", &ShootingEnemy::downGroundRayLength)
        .Check([](const ShootingEnemy& enemy, engine::CheckReport& report) {
            if (!(enemy.shootPeriod >= 0))
                report.Error("shootPeriod",
                             fmt::format("expected seconds of 0 or more, found {}", enemy.shootPeriod));
            if (enemy.rewardForKill < 0)
                report.Error("rewardForKill",
                             fmt::format("expected coins of 0 or more, found {}", enemy.rewardForKill));
            if (!enemy.gun) report.Error("gun", "expected the enemy's gun, found none");
        });
    registry.AddComponent<EnemyGun>("EnemyGun").Field("barrel", &EnemyGun::barrel);
    registry.AddComponent<GunHoldIK>("GunHoldIK")
        .Field("animator", &GunHoldIK::animator)
        .Field("handsIKTarget", &GunHoldIK::handsIKTarget);
    registry.AddComponent<Bullet>("Bullet")
        .Field("speed", &Bullet::speed)
        .Field("rigidbody", &Bullet::rigidbody)
        .Field("trailRenderer", &Bullet::trailRenderer)
        .Field("sliceable", &Bullet::sliceable)
        .Check([](const Bullet& bullet, engine::CheckReport& report) {
            if (!(bullet.speed > 0))
                report.Error("speed", fmt::format("expected positive units per second, found {}", bullet.speed));
            if (!bullet.rigidbody) report.Error("rigidbody", "expected the bullet's rigid body, found none");
        });
    registry.AddComponent<Obstacle>("Obstacle")
        .Field("delayBeforeSlice", &Obstacle::delayBeforeSlice)
        .Field("sliceable", &Obstacle::sliceable)
        .Field("sliceIndicatorPlace", &Obstacle::sliceIndicatorPlace)
        .Field("sliceIndicatorMaterial", &Obstacle::sliceIndicatorMaterial)
        .Check([](const Obstacle& obstacle, engine::CheckReport& report) {
            if (!(obstacle.delayBeforeSlice >= 0))
                report.Error("delayBeforeSlice",
                             fmt::format("expected seconds of 0 or more, found {}", obstacle.delayBeforeSlice));
            if (!obstacle.sliceable) report.Error("sliceable", "expected the model to cut, found none");
        });
    registry.AddComponent<ExplosiveBarrel>("ExplosiveBarrel")
        .Field("damageToEnemies", &ExplosiveBarrel::damageToEnemies)
        .Field("enemyPushVelocity", &ExplosiveBarrel::enemyPushVelocity)
        .Field("explosionRadius", &ExplosiveBarrel::explosionRadius)
        .Check([](const ExplosiveBarrel& barrel, engine::CheckReport& report) {
            if (!(barrel.explosionRadius > 0))
                report.Error("explosionRadius",
                             fmt::format("expected a positive radius, found {}", barrel.explosionRadius));
            if (!(barrel.damageToEnemies >= 0))
                report.Error("damageToEnemies",
                             fmt::format("expected damage of 0 or more, found {}", barrel.damageToEnemies));
        });
    registry.AddComponent<Explosion>("Explosion").Field("particles", &Explosion::particles);
    registry.AddComponent<Ragdoll>("Ragdoll")
        .Field("animatorParent", &Ragdoll::animatorParent)
        .Field("animator", &Ragdoll::animator)
        .Field("spine", &Ragdoll::spine)
        .Field("ragdollBodies", &Ragdoll::ragdollBodies)
        .Field("ragdollColliders", &Ragdoll::ragdollColliders)
        .Check([](const Ragdoll& ragdoll, engine::CheckReport& report) {
            // Body i and collider i switch together: the lists must pair up.
            if (ragdoll.ragdollBodies.size() != ragdoll.ragdollColliders.size())
                report.Error("ragdollColliders",
                             fmt::format("expected one collider per body ({}), found {}",
                                         ragdoll.ragdollBodies.size(), ragdoll.ragdollColliders.size()));
        });
    registry.AddComponent<SliceableRagdoll>("SliceableRagdoll")
        .Field("cutFaceMaterial", &SliceableRagdoll::cutFaceMaterial)
        .Field("asynchronous", &SliceableRagdoll::asynchronous)
        .Field("capUvScale", &SliceableRagdoll::capUvScale)
        .Field("sliceIndicatorMaterial", &SliceableRagdoll::sliceIndicatorMaterial);
    registry.AddComponent<SliceableRagdollParent>("SliceableRagdollParent")
        .Field("multipleSlices", &SliceableRagdollParent::multipleSlices)
        .Field("delayBeforeSlice", &SliceableRagdollParent::delayBeforeSlice)
        .Field("animator", &SliceableRagdollParent::animator)
        .Field("firstSliceableRagdoll", &SliceableRagdollParent::firstSliceableRagdoll)
        .Field("maxSlicesCount", &SliceableRagdollParent::maxSlicesCount)
        .Check([](const SliceableRagdollParent& parent, engine::CheckReport& report) {
            if (!(parent.delayBeforeSlice >= 0))
                report.Error("delayBeforeSlice",
                             fmt::format("expected seconds of 0 or more, found {}", parent.delayBeforeSlice));
            if (parent.maxSlicesCount < 1)
                report.Error("maxSlicesCount",
                             fmt::format("expected at least 1, found {}", parent.maxSlicesCount));
        });
}

}  // namespace game
