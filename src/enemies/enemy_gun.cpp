/*
 * Fires by taking a bullet from the pool at the barrel, or at the gun itself without one; with no
 * pooler or no object, nothing happens.
 */
#include "enemies/enemy_gun.h"

#include "core/object_pooler.h"
#include "enemies/bullet.h"
#include "platform/scene/game_object.h"

namespace game {

void EnemyGun::Fire() {
    const engine::Transform& muzzle = barrel ? *barrel : transform();
    ObjectPooler* pooler = ObjectPooler::Instance();
    engine::GameObject* shot =
        pooler ? pooler->SpawnObject(Bullet::kPoolTag, muzzle.position(), muzzle.rotation()) : nullptr;
    if (!shot) return;
    if (Bullet* bullet = shot->GetComponent<Bullet>()) bullet->Launch();
}

}  // namespace game
