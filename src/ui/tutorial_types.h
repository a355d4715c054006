#pragma once
// Registers the tutorial's components with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterTutorialTypes(engine::TypeRegistry& registry);

}  // namespace game
