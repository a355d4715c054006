#pragma once
// The trigger on the route where the boss fight begins: the player's
// collider entering it wakes the robot.

#include "boss/boss_robot.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"

namespace game {

class BossControlPoint : public engine::Component {
    ENGINE_COMPONENT(BossControlPoint)
public:
    static constexpr const char* kPlayerTag = "Player";

    engine::Handle<BossRobot> boss;  ///< the robot it wakes (set in the scene)

    /// A collider tagged "Player": `boss.GreetNStartAttack()`; other colliders are ignored.
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
