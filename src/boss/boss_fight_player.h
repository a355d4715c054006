#pragma once
// What the boss fight asks of the player besides its rig, which it moves
// itself: how fast the camera turns. The player implements it on its rig,
// so the boss needs nothing more of the player than this.

#include "platform/scene/component.h"

namespace game {

class BossFightPlayer : public engine::Component {
public:
    /// The camera's turning factor per second.
    virtual void SetLookAtSpeed(float speed) = 0;
};

}  // namespace game
