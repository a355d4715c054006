#pragma once
// Registers the advertising components with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterServiceTypes(engine::TypeRegistry& registry);

}  // namespace game
