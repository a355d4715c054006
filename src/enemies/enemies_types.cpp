/*
 * Tells the content registry the enemy types and which of their fields content may set. Each Field
 * call ties a quoted name to a member, some with a bound on the value, and a Check adds a rule
 * about the whole component, reported under the name of the field at fault. State that a component
 * builds or changes while running is left out. RegisterEnemiesTypes registers the enemies, their
 * gear and the hazards, then calls RegisterHeadsAndLimbs for the parts that come off.
 */
#include "enemies/enemies_types.h"

#include <fmt/format.h>

#include "enemies/bullet.h"
#include "enemies/critical_limb.h"
#include "enemies/dismembered_limbs_parent.h"
#include "enemies/emodji_handler.h"
#include "enemies/enemy_gun.h"
#include "enemies/enemy_health.h"
#include "enemies/explosion.h"
#include "enemies/explosive_barrel.h"
#include "enemies/gun_hold_ik.h"
#include "enemies/limb.h"
#include "enemies/limb_cutter.h"
#include "enemies/obstacle.h"
#include "enemies/ragdoll.h"
#include "enemies/shooting_enemy.h"
#include "enemies/sliceable_head.h"
#include "enemies/sliceable_head_parent.h"
#include "enemies/sliceable_ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/content/field_codec.h"

namespace game {

namespace {

// Local to this file and reached only through RegisterEnemiesTypes, so a type added here needs no
// declaration in the header.
void RegisterHeadsAndLimbs(engine::TypeRegistry& registry) {
    // The asynchronous field stays registered although only false passes: content that sets it to
    // true gets an error naming the field.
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
    // A delay of 0 is within bounds, but a slice count of 0 is not: the smallest accepted
    // maxSlicesCount is 1.
    registry.AddComponent<SliceableHeadParent>("SliceableHeadParent")
        .Field("sliceableHead", &SliceableHeadParent::sliceableHead)
        .Field("headCenter", &SliceableHeadParent::headCenter)
        .Field("delayBeforeSlice", &SliceableHeadParent::delayBeforeSlice, engine::AtLeast(0))  // seconds
        .Field("maxSlicesCount", &SliceableHeadParent::maxSlicesCount, engine::AtLeast(1));
    // Has no fields to set, yet the type must be known by name because the head and hips of
    // DismemberedLimbsParent are handles to it.
    registry.AddComponent<CriticalLimb>("CriticalLimb");
    registry.AddComponent<Limb>("Limb")
        .Field("fullLimbWithChildLimbs", &Limb::fullLimbWithChildLimbs)
        .Field("limbAsPart", &Limb::limbAsPart)
        .Field("childLimb", &Limb::childLimb)
        .Field("spawnedSliceMaterial", &Limb::spawnedSliceMaterial);
    // With the default maximum of 4, two leg cuts finish a body (2 + 2), as do one leg and two arm
    // limbs (2 + 1 + 1). The bound of 1 means at least one cut is needed. allLimbs and
    // clippedLimbsCount are public but not registered: Awake builds the first and the count is
    // running state.
    registry.AddComponent<DismemberedLimbsParent>("DismemberedLimbsParent")
        .Field("maxClippedLimbs", &DismemberedLimbsParent::maxClippedLimbs, engine::AtLeast(1))
        .Field("head", &DismemberedLimbsParent::head)
        .Field("hips", &DismemberedLimbsParent::hips)
        .Field("rightArm", &DismemberedLimbsParent::rightArm)
        .Field("leftArm", &DismemberedLimbsParent::leftArm)
        .Field("rightLeg", &DismemberedLimbsParent::rightLeg)
        .Field("leftLeg", &DismemberedLimbsParent::leftLeg);
    registry.AddComponent<LimbCutter>("LimbCutter")
        .Field("limbs", &LimbCutter::limbs)
        .Field("head", &LimbCutter::head)
        .Field("body", &LimbCutter::body)
        .Field("ragdoll", &LimbCutter::ragdoll)
        .Field("enemyHealth", &LimbCutter::enemyHealth)
        .Field("remainsLifetime", &LimbCutter::remainsLifetime);
}

}  // namespace

// The quoted names are what content refers to, while the member pointers are checked by the
// compiler. Renaming a member therefore only needs its pointer changed here, but changing a string
// also changes the name that content has to use.
void RegisterEnemiesTypes(engine::TypeRegistry& registry) {
    registry.AddEnum<Emodji>(
        "Emodji", {{"Angry", Emodji::Angry}, {"Damaged", Emodji::Damaged}, {"Defeated", Emodji::Defeated}});
    // Only the three icon handles are set by content. The emodjis map is left out because Awake
    // builds it from them, so a new mood needs an enum value, a handle, a Field line and an entry
    // in that map.
    registry.AddComponent<EmodjiHandler>("EmodjiHandler")
        .Field("angry", &EmodjiHandler::angry)
        .Field("damaged", &EmodjiHandler::damaged)
        .Field("defeated", &EmodjiHandler::defeated);
    // Above(0) shuts out 0 itself, so 0.5 passes and 0 does not. CurrentHealth and IsAlive are not
    // registered, since Awake sets both and would overwrite a value from content.
    registry
        .AddComponent<EnemyHealth>("EnemyHealth")
        // An enemy born with no health would be defeated by nothing and never counted.
        .Field("maxHealth", &EnemyHealth::maxHealth, engine::Above(0));
    // The reward, the mood icons and the health are members of the Enemy base, listed again for
    // each concrete enemy, so a new base field has to be added to both lists. The player, its
    // camera and its health are left out because FindPlayer looks them up in the scene. A
    // movementSpeed of 0 is accepted, an attackPeriod of 0 is not.
    registry.AddComponent<StrikingEnemy>("StrikingEnemy")
        .Field("rewardForKill", &StrikingEnemy::rewardForKill, engine::AtLeast(0))  // coins
        .Field("emodjiHandler", &StrikingEnemy::emodjiHandler)
        .Field("enemyHealth", &StrikingEnemy::enemyHealth)
        .Field("attackPeriod", &StrikingEnemy::attackPeriod, engine::Above(0))      // seconds
        .Field("movementSpeed", &StrikingEnemy::movementSpeed, engine::AtLeast(0))  // units per second
        .Field("animator", &StrikingEnemy::animator)
        .Field("lookAtTarget", &StrikingEnemy::lookAtTarget)
        .Field("ragdoll", &StrikingEnemy::ragdoll)
        .Field("sliceableRagdollParent", &StrikingEnemy::sliceableRagdollParent)
        .Field("downGroundRayLength", &StrikingEnemy::downGroundRayLength)
        .Field("isMovementBlocked", &StrikingEnemy::isMovementBlocked)
        .Field("isAttackBlocked", &StrikingEnemy::isAttackBlocked)
        .Field("movementTypeValue", &StrikingEnemy::movementTypeValue);
    // Unlike the attackPeriod of the melee enemy, shootPeriod may be 0. The gun is the one handle
    // the Check insists on; an empty handle in another field is not reported here.
    registry.AddComponent<ShootingEnemy>("ShootingEnemy")
        .Field("rewardForKill", &ShootingEnemy::rewardForKill, engine::AtLeast(0))  // coins
        .Field("emodjiHandler", &ShootingEnemy::emodjiHandler)
        .Field("enemyHealth", &ShootingEnemy::enemyHealth)
        .Field("shootPeriod", &ShootingEnemy::shootPeriod, engine::AtLeast(0))  // seconds
        .Field("gun", &ShootingEnemy::gun)
        .Field("gunHoldIk", &ShootingEnemy::gunHoldIk)
        .Field("animator", &ShootingEnemy::animator)
        .Field("lookAtTarget", &ShootingEnemy::lookAtTarget)
        .Field("ragdoll", &ShootingEnemy::ragdoll)
        .Field("sliceableRagdollParent", &ShootingEnemy::sliceableRagdollParent)
        .Field("isSpaceShootEnabled", &ShootingEnemy::isSpaceShootEnabled)
        .Field("downGroundRayLength", &ShootingEnemy::downGroundRayLength)
        .Check([](const ShootingEnemy& enemy, engine::CheckReport& report) {
            if (!enemy.gun) report.Error("gun", "expected the enemy's gun, found none");
        });
    // The barrel needs no Check: Fire uses the gun's own transform when the handle is empty.
    registry.AddComponent<EnemyGun>("EnemyGun").Field("barrel", &EnemyGun::barrel);
    // canHold and weight stay out as running state. Neither handle is checked, because
    // OnAnimatorIK tests both before using them.
    registry.AddComponent<GunHoldIK>("GunHoldIK")
        .Field("animator", &GunHoldIK::animator)
        .Field("handsIKTarget", &GunHoldIK::handsIKTarget);
    // A speed of exactly 0 is refused. Of the three references only the rigid body is required by
    // the Check.
    registry.AddComponent<Bullet>("Bullet")
        .Field("speed", &Bullet::speed, engine::Above(0))  // units per second
        .Field("rigidbody", &Bullet::rigidbody)
        .Field("trailRenderer", &Bullet::trailRenderer)
        .Field("sliceable", &Bullet::sliceable)
        .Check([](const Bullet& bullet, engine::CheckReport& report) {
            if (!bullet.rigidbody) report.Error("rigidbody", "expected the bullet's rigid body, found none");
        });
    // The model to cut is the only required reference; a delayBeforeSlice of 0 is accepted.
    registry.AddComponent<Obstacle>("Obstacle")
        .Field("delayBeforeSlice", &Obstacle::delayBeforeSlice, engine::AtLeast(0))  // seconds
        .Field("sliceable", &Obstacle::sliceable)
        .Field("sliceIndicatorPlace", &Obstacle::sliceIndicatorPlace)
        .Field("sliceIndicatorMaterial", &Obstacle::sliceIndicatorMaterial)
        .Check([](const Obstacle& obstacle, engine::CheckReport& report) {
            if (!obstacle.sliceable) report.Error("sliceable", "expected the model to cut, found none");
        });
    // Damage may be 0, which leaves a barrel that throws enemies without hurting them, but the
    // radius must be above 0. isExploded is not registered, so content cannot place a barrel that
    // has already gone off.
    registry.AddComponent<ExplosiveBarrel>("ExplosiveBarrel")
        .Field("damageToEnemies", &ExplosiveBarrel::damageToEnemies, engine::AtLeast(0))
        .Field("enemyPushVelocity", &ExplosiveBarrel::enemyPushVelocity)
        .Field("explosionRadius", &ExplosiveBarrel::explosionRadius, engine::Above(0));  // units
    // An empty list is accepted; PlayParticles then has nothing to start.
    registry.AddComponent<Explosion>("Explosion").Field("particles", &Explosion::particles);
    // With 11 bodies and 10 colliders the Check reports "expected one collider per body (11),
    // found 10". Two empty lists are equal in size and pass.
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
    // Takes the same four fields as SliceableHead but has no Check, so asynchronous may be true
    // here.
    registry.AddComponent<SliceableRagdoll>("SliceableRagdoll")
        .Field("cutFaceMaterial", &SliceableRagdoll::cutFaceMaterial)
        .Field("asynchronous", &SliceableRagdoll::asynchronous)
        .Field("capUvScale", &SliceableRagdoll::capUvScale)
        .Field("sliceIndicatorMaterial", &SliceableRagdoll::sliceIndicatorMaterial);
    registry.AddComponent<SliceableRagdollParent>("SliceableRagdollParent")
        .Field("multipleSlices", &SliceableRagdollParent::multipleSlices)
        .Field("delayBeforeSlice", &SliceableRagdollParent::delayBeforeSlice, engine::AtLeast(0))
        .Field("animator", &SliceableRagdollParent::animator)
        .Field("firstSliceableRagdoll", &SliceableRagdollParent::firstSliceableRagdoll)
        .Field("maxSlicesCount", &SliceableRagdollParent::maxSlicesCount, engine::AtLeast(1));
    // Without this call the head and limb types would stay unknown to the registry.
    RegisterHeadsAndLimbs(registry);
}

}  // namespace game
