#pragma once
// The choreography around the boss fight, one per boss level. The level
// starts with the shuriken in hand and without the shuriken skill. When the
// robot is defeated the sword comes back, the player jumps to the final spot
// while the intact model sinks, the breakable copy takes its place, and once
// the copy's head is cut the player steps down and the level is won two
// seconds later.

#include "boss/boss_fight_player.h"
#include "boss/boss_robot.h"
#include "enemies/hit_target.h"
#include "enemies/sliceable_head_parent.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class BossFightHandler : public engine::Component {
    ENGINE_COMPONENT(BossFightHandler)
public:
    static constexpr float kJumpHeight = 3;         ///< units of the jump to the final spot
    static constexpr float kJumpTime = 1.5f;        ///< seconds of that jump
    static constexpr float kSunkHeight = -52;       ///< local height the intact model sinks to
    static constexpr float kSinkTime = 0.5f;        ///< seconds of the sinking
    static constexpr float kFinalLookAtSpeed = 15;  ///< the camera's turning factor at the head
    static constexpr float kReplaceAfter = 2;       ///< seconds from the defeat to the breakable copy
    static constexpr float kHeadAfter = 2.5f;       ///< seconds from the defeat to watching its head
    static constexpr float kStepDownTime = 1;       ///< seconds of the move to `groundPlace`
    static constexpr float kWinDelay = 2;           ///< real seconds from the head's cut to the win

    engine::Handle<engine::Transform>
        finalFightPlace;  ///< where the player jumps after the defeat (set in the scene)
    engine::Handle<engine::Transform>
        groundPlace;  ///< where the player goes once the head is cut (set in the scene)
    engine::Handle<engine::Transform> player;           ///< the player's rig, found at creation
    engine::Handle<BossRobot> bossRobot;                ///< found at creation
    engine::Handle<SliceableHeadParent> sliceableHead;  ///< the breakable copy's head, once it is there

    BossFightHandler() = default;
    /// A copy finds its player and robot anew.
    BossFightHandler(const BossFightHandler& other);

    /// Finds the player and the robot; listens for the game's start.
    void Start() override;

private:
    void OnGameStarted();
    void OnRobotDefeated();
    engine::Routine Finale();
    void WatchHead();
    void OnHeadSliced();

    engine::Subscription onStartGame_, onRobotDefeated_, onHeadSliced_;
};

}  // namespace game
