/*
 * Passes the player's entry on to the robot, which itself ignores a second one.
 */
#include "boss/boss_control_point.h"

#include "platform/scene/game_object.h"

namespace game {

void BossControlPoint::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (BossRobot* robot = boss.Get()) robot->GreetNStartAttack();
}

}  // namespace game
