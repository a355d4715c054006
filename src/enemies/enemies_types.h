#pragma once
// Registers the enemy types with the content registry: health, mood icons,
// the melee enemy, the ragdoll and the sliceable body. The program calls it
// once at start-up, after the engine's, core's and the weapons' registrations.

#include "platform/content/type_registry.h"

namespace game {

void RegisterEnemiesTypes(engine::TypeRegistry& registry);

}  // namespace game
