/*
 * Hands the boss fight's camera turn speed to the `Player` on the same object.
 */
#include "player/player_boss_fight.h"

#include "platform/scene/game_object.h"
#include "player/player.h"

namespace game {

void PlayerBossFight::SetLookAtSpeed(float speed) {
    if (Player* player = gameObject().GetComponent<Player>()) player->LookAtSpeed = speed;
}

}  // namespace game
