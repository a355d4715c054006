#pragma once
// The player's side of the boss fight, on the player's rig: the fight turns
// the camera faster at the robot's head through it.

#include "boss/boss_fight_player.h"

namespace game {

class PlayerBossFight : public BossFightPlayer {
    ENGINE_COMPONENT(PlayerBossFight)
public:
    /// The rig's `Player` turns its camera by `speed` per second; nothing on a rig without one.
    void SetLookAtSpeed(float speed) override;
};

}  // namespace game
