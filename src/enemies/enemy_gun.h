#pragma once
// A shooting enemy's gun: fires pooled bullets out of its barrel.

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace game {

class EnemyGun : public engine::Component {
    ENGINE_COMPONENT(EnemyGun)
public:
    engine::Handle<engine::Transform> barrel;  ///< muzzle position and direction (set in the template)

    /// A bullet from the "Bullet" pool, at the muzzle, facing the barrel's way, launched.
    void Fire();
};

}  // namespace game
