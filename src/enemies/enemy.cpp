#include "enemies/enemy.h"

#include "platform/scene/world.h"
#include "player/player_health.h"

namespace game {

// Defined here so the class's virtual table has one home.
Enemy::~Enemy() = default;

void Enemy::Start() { FindPlayer(); }

void Enemy::FindPlayer() {
    playerHealth = world().FindObjectOfType<PlayerHealth>();
    player = playerHealth ? &playerHealth->transform() : nullptr;
    playerCamera = engine::Camera::main();
}

}  // namespace game
