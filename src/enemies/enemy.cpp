#include "enemies/enemy.h"

#include "platform/scene/world.h"

namespace game {

// Defined here so the class's virtual table has one home.
Enemy::~Enemy() = default;

void Enemy::Start() { FindPlayer(); }

void Enemy::FindPlayer() {
    playerHealth = world().FindObjectOfType<HitTarget>();
    player = playerHealth ? &playerHealth->transform() : nullptr;
    playerCamera = engine::Camera::main();
}

}  // namespace game
