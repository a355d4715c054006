#include "enemies/enemies_types.h"

#include <fmt/format.h>

#include "enemies/critical_limb.h"
#include "enemies/dismembered_limbs_parent.h"
#include "enemies/emodji_handler.h"
#include "enemies/enemy_health.h"
#include "enemies/limb.h"
#include "enemies/limb_cutter.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_head.h"
#include "enemies/sliceable_head_parent.h"
#include "enemies/sliceable_ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/content/field_codec.h"

namespace game {

namespace {

void CheckDelay(float seconds, engine::CheckReport& report) {
    if (!(seconds >= 0))
        report.Error("delayBeforeSlice", fmt::format("expected seconds of 0 or more, found {}", seconds));
}

void RegisterHeadsAndLimbs(engine::TypeRegistry& registry) {
    registry.AddComponent<SliceableHead>("SliceableHead")
        .Field("cutFaceMaterial", &SliceableHead::cutFaceMaterial)
        .Field("asynchronous", &SliceableHead::asynchronous)
        .Field("capUvScale", &SliceableHead::capUvScale)
        .Field("sliceIndicatorMaterial", &SliceableHead::sliceIndicatorMaterial)
        .Check([](const SliceableHead& head, engine::CheckReport& report) {
            // Each stroke cuts every piece in the same frame: a worker's late pieces would be missed.
            if (head.asynchronous)
                report.Error("asynchronous", "a head is cut at once; expected false, found true");
        });
    registry.AddComponent<SliceableHeadParent>("SliceableHeadParent")
        .Field("sliceableHead", &SliceableHeadParent::sliceableHead)
        .Field("headCenter", &SliceableHeadParent::headCenter)
        .Field("delayBeforeSlice", &SliceableHeadParent::delayBeforeSlice)
        .Field("maxSlicesCount", &SliceableHeadParent::maxSlicesCount)
        .Check([](const SliceableHeadParent& head, engine::CheckReport& report) {
            CheckDelay(head.delayBeforeSlice, report);
            if (head.maxSlicesCount < 1)
                report.Error("maxSlicesCount", fmt::format("expected at least 1, found {}", head.maxSlicesCount));
        });
    registry.AddComponent<CriticalLimb>("CriticalLimb");
    registry.AddComponent<Limb>("Limb")
        .Field("fullLimbWithChildLimbs", &Limb::fullLimbWithChildLimbs)
        .Field("limbAsPart", &Limb::limbAsPart)
        .Field("childLimb", &Limb::childLimb)
        .Field("spawnedSliceMaterial", &Limb::spawnedSliceMaterial);
    registry.AddComponent<DismemberedLimbsParent>("DismemberedLimbsParent")
        .Field("maxClippedLimbs", &DismemberedLimbsParent::maxClippedLimbs)
        .Field("head", &DismemberedLimbsParent::head)
        .Field("hips", &DismemberedLimbsParent::hips)
        .Field("rightArm", &DismemberedLimbsParent::rightArm)
        .Field("leftArm", &DismemberedLimbsParent::leftArm)
        .Field("rightLeg", &DismemberedLimbsParent::rightLeg)
        .Field("leftLeg", &DismemberedLimbsParent::leftLeg)
        .Check([](const DismemberedLimbsParent& parent, engine::CheckReport& report) {
            if (parent.maxClippedLimbs < 1)
                report.Error("maxClippedLimbs",
                             fmt::format("expected at least 1, found {}", parent.maxClippedLimbs));
        });
    registry.AddComponent<LimbCutter>("LimbCutter")
        .Field("limbs", &LimbCutter::limbs)
        .Field("head", &LimbCutter::head)
        .Field("body", &LimbCutter::body)
        .Field("ragdoll", &LimbCutter::ragdoll)
        .Field("enemyHealth", &LimbCutter::enemyHealth)
        .Field("remainsLifetime", &LimbCutter::remainsLifetime);
}

}  // namespace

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
            CheckDelay(parent.delayBeforeSlice, report);
            if (parent.maxSlicesCount < 1)
                report.Error("maxSlicesCount",
                             fmt::format("expected at least 1, found {}", parent.maxSlicesCount));
        });
    RegisterHeadsAndLimbs(registry);
}

}  // namespace game
