#pragma once
// Registers the weapon types with the content registry: the sword and its
// skin, crafted and effect parts, the blade palette asset, the shuriken hand
// and the shuriken. The program calls it once at start-up, after the engine's
// and core's registrations.

#include "platform/content/type_registry.h"

namespace game {

void RegisterWeaponsTypes(engine::TypeRegistry& registry);

}  // namespace game
