/*
 * Ties the names used in content to the C++ members they fill, with the limits their values must
 * meet. RegisterBossTypes goes from small to large, so a type comes before the ones that hold it.
 * State built during the fight, such as activeLasers, is left out. CheckLimbs and CheckRobot cover
 * the sizes of lists, which the field entries here set no limit for.
 */
#include "boss/boss_types.h"

#include <fmt/format.h>

#include "boss/blink_hand_on_robo_laser.h"
#include "boss/boss_control_point.h"
#include "boss/boss_fight_handler.h"
#include "boss/boss_laser_count_progression.h"
#include "boss/boss_robot.h"
#include "boss/lightning_holder.h"
#include "boss/loop_hand_on_robo_head.h"
#include "boss/robo_laser.h"
#include "boss/robo_laser_effect.h"
#include "boss/robo_laser_health.h"
#include "boss/robot_limbs.h"
#include "platform/content/field_bounds.h"

namespace game {

namespace {

// Each side is checked on its own, so one pass can report all four limbs. A left arm with two
// bones, for example, gives the path "leftArm/limbs" and the text "expected 3 bones, found 2". The
// head and hips are not looked at here.
void CheckLimbs(const RobotLimbs& limbs, engine::CheckReport& report) {
    // The pose copy takes three bones of every limb, on both models.
    const std::pair<const char*, const RobotLimb*> sides[] = {{"rightArm", &limbs.rightArm},
                                                              {"leftArm", &limbs.leftArm},
                                                              {"rightLeg", &limbs.rightLeg},
                                                              {"leftLeg", &limbs.leftLeg}};
    for (const auto& [name, limb] : sides)
        if (limb->limbs.size() != RobotLimb::kBones)
            report.Error(fmt::format("{}/limbs", name),
                         fmt::format("expected {} bones, found {}", RobotLimb::kBones, limb->limbs.size()));
}

// SetUpLasers gives up when either list is empty: no laser is mounted, none can blow up, and
// OnDefeated is never raised. Only the lists' emptiness is tested, not the handles in them.
void CheckRobot(const BossRobot& robot, engine::CheckReport& report) {
    if (robot.allLasers.empty()) report.Error("allLasers", "a robot needs at least one laser to be defeated");
    if (robot.laserPlaces.empty()) report.Error("laserPlaces", "a robot needs at least one mounting point");
}

void RegisterLasers(engine::TypeRegistry& registry) {
    registry.AddComponent<RoboLaserEffect>("RoboLaserEffect")
        .Field("chargeEmbers", &RoboLaserEffect::chargeEmbers)
        .Field("chargeLight", &RoboLaserEffect::chargeLight)
        .Field("laser", &RoboLaserEffect::laser);
    registry.AddComponent<RoboLaserHealth>("RoboLaserHealth")
        .Field("maxHealth", &RoboLaserHealth::maxHealth, engine::Above(0));
    registry.AddComponent<RoboLaser>("RoboLaser")
        .Field("fullChargeTime", &RoboLaser::fullChargeTime, engine::Above(0))  // seconds
        .Field("laserEffect", &RoboLaser::laserEffect)
        .Field("health", &RoboLaser::health);
}

}  // namespace

void RegisterBossTypes(engine::TypeRegistry& registry) {
    // A row needs at least one laser, because a count of 0 would mount none and leave no blast to
    // defeat the robot.
    registry.AddRecord<LaserCountProgressionStep>("LaserCountProgressionStep")
        .Field("laserCount", &LaserCountProgressionStep::laserCount, engine::AtLeast(1))
        .Field("afterLevel", &LaserCountProgressionStep::afterLevel, engine::AtLeast(1));
    // LaserCountFor depends on the order of the rows, and no check here asks for ascending levels.
    registry.AddRecord<BossLaserCountProgression>("BossLaserCountProgression")
        .Field("progressionSteps", &BossLaserCountProgression::progressionSteps);
    RegisterLasers(registry);
    registry.AddRecord<RobotLimb>("RobotLimb").Field("limbs", &RobotLimb::limbs);
    registry.AddComponent<RobotLimbs>("RobotLimbs")
        .Field("head", &RobotLimbs::head)
        .Field("hips", &RobotLimbs::hips)
        .Field("rightArm", &RobotLimbs::rightArm)
        .Field("leftArm", &RobotLimbs::leftArm)
        .Field("rightLeg", &RobotLimbs::rightLeg)
        .Field("leftLeg", &RobotLimbs::leftLeg)
        .Check(CheckLimbs);
    registry.AddComponent<LightningHolder>("LightningHolder").Field("effects", &LightningHolder::effects);
    // Apart from the inherited rewardForKill, these are the fields the copy constructor names, so
    // a new setting has to be added in both places. A damagePeriod of 0 is ruled out because
    // CustomUpdate would then hit on every frame of beam time.
    registry.AddComponent<BossRobot>("BossRobot")
        .Field("rewardForKill", &BossRobot::rewardForKill, engine::AtLeast(0))  // coins
        .Field("activateAllLasers", &BossRobot::activateAllLasers)
        .Field("damagePeriod", &BossRobot::damagePeriod, engine::Above(0))  // seconds
        .Field("animator", &BossRobot::animator)
        .Field("lookAtTarget", &BossRobot::lookAtTarget)
        .Field("robotLimbs", &BossRobot::robotLimbs)
        .Field("laserPlaces", &BossRobot::laserPlaces)
        .Field("allLasers", &BossRobot::allLasers)
        .Field("laserCountProgression", &BossRobot::laserCountProgression)
        .Check(CheckRobot);
    registry.AddComponent<BossControlPoint>("BossControlPoint").Field("boss", &BossControlPoint::boss);
    // The player, the robot and the head are found at run time, so only the two places come from
    // content.
    registry.AddComponent<BossFightHandler>("BossFightHandler")
        .Field("finalFightPlace", &BossFightHandler::finalFightPlace)
        .Field("groundPlace", &BossFightHandler::groundPlace);
    registry.AddComponent<BlinkHandOnRoboLaser>("BlinkHandOnRoboLaser")
        .Field("center", &BlinkHandOnRoboLaser::center);
    registry.AddComponent<LoopHandOnRoboHead>("LoopHandOnRoboHead").Field("hand", &LoopHandOnRoboHead::hand);
}

}  // namespace game
