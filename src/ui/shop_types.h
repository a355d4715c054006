#pragma once
// Registers the components of the weapon selector, the upgrade shop, the
// chest pick-ups and the chest screen with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterShopTypes(engine::TypeRegistry& registry);

}  // namespace game
