#pragma once
// Registers the progression types with the content registry: the balance
// asset `ProgressionData` with its rows, the enumerations it uses, and the
// progress, wallet, weapon, settings and haptics components. The program calls
// it once at start-up, after the engine's and core's registrations.

#include "platform/content/type_registry.h"

namespace game {

void RegisterProgressionTypes(engine::TypeRegistry& registry);

}  // namespace game
