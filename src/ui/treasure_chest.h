#pragma once
// A treasure chest lying on the route; the sword picks it up, and its coins
// join the level's reward.

#include "ui/sword_pickup.h"

namespace game {

class TreasureChest : public SwordPickup {
    ENGINE_COMPONENT(TreasureChest)
public:
    int reward = 50;  ///< coins added to the level's reward

protected:
    /// Raises `OnTreasureChestReceived` with the coins.
    void Announce() override;
};

}  // namespace game
