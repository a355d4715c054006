#pragma once
// A looping hint hand over the robot's head, up a second after the robot's
// defeat to show that the head is to be cut, gone at the first touch.

#include "boss/boss_robot.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace game {

class LoopHandOnRoboHead : public engine::Component {
    ENGINE_COMPONENT(LoopHandOnRoboHead)
public:
    static constexpr float kShowDelay = 1;  ///< seconds from the defeat to the hand

    engine::Handle<engine::GameObject> hand;  ///< the hand's picture (set in the template)
    engine::Handle<BossRobot> bossRobot;      ///< found at creation

    LoopHandOnRoboHead() = default;
    /// A copy finds its robot anew.
    LoopHandOnRoboHead(const LoopHandOnRoboHead& other);

    /// Finds the robot, listens for its defeat and hides the hand.
    void Start() override;

    bool IsShown() const { return hand && hand->activeSelf(); }

private:
    engine::Routine ShowAfterDefeat();
    engine::Routine WaitForTap();
    void SetShown(bool shown);

    engine::Subscription onDefeated_;
};

}  // namespace game
