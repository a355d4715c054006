#pragma once
// Registers the start-up and level-sequence types with the content registry.

#include "platform/content/type_registry.h"

namespace game {

void RegisterFlowTypes(engine::TypeRegistry& registry);

}  // namespace game
