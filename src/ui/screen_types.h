#pragma once
// Registers the game's screen components with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterScreenTypes(engine::TypeRegistry& registry);

}  // namespace game
