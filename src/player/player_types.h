#pragma once
// Registers the player's components and enumerations with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterPlayerTypes(engine::TypeRegistry& registry);

}  // namespace game
