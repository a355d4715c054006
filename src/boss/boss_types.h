#pragma once
// Registers the boss fight's types with the content registry: the robot and
// its trigger, the laser table, the lasers, the two models' bones, the
// lightning, the fight's choreography and the hint hands. The program calls
// it once at start-up, after the enemies' registration.

#include "platform/content/type_registry.h"

namespace game {

void RegisterBossTypes(engine::TypeRegistry& registry);

}  // namespace game
