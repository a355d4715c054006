/*
 * Passes a key pickup on to the hub, when one exists.
 */
#include "ui/chest_key.h"

#include "core/observer.h"

namespace game {

void ChestKey::Announce() {
    if (Observer* hub = Observer::Instance()) hub->OnChestKeyReceived();
}

}  // namespace game
