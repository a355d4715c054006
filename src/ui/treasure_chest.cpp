/*
 * Raises the hub's treasure event, passing the chest's coins along.
 */
#include "ui/treasure_chest.h"

#include "core/observer.h"

namespace game {

void TreasureChest::Announce() {
    if (Observer* hub = Observer::Instance()) hub->OnTreasureChestReceived(reward);
}

}  // namespace game
