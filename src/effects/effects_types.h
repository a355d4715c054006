#pragma once
// Registers the visual-effect components with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterEffectsTypes(engine::TypeRegistry& registry);

}  // namespace game
