#pragma once
// Registers the heads-up display, the level-end window and the progress
// bars they are built from with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterHudTypes(engine::TypeRegistry& registry);

}  // namespace game
