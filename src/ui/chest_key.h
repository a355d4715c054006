#pragma once
// A chest key lying on the route; the sword picks it up. Keys are kept
// between levels, three at most.

#include "ui/sword_pickup.h"

namespace game {

class ChestKey : public SwordPickup {
    ENGINE_COMPONENT(ChestKey)
protected:
    /// Raises `OnChestKeyReceived`.
    void Announce() override;
};

}  // namespace game
