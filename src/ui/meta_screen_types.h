#pragma once
// Content registration of the screens between levels: the daily reward, the
// bonus-level offers, the skin carousel, the effect roulette and the crafted
// sword's offer and button.

#include "platform/content/type_registry.h"

namespace game {

void RegisterMetaScreenTypes(engine::TypeRegistry& registry);

}  // namespace game
