#pragma once
// Marks a city block of a level's backdrop with the weight a level designer
// gave it. The game itself does not read it.

#include "platform/scene/component.h"

namespace game {

class CitySector : public engine::Component {
    ENGINE_COMPONENT(CitySector)
public:
    int weight = 50;  ///< the designer's relative weight of the sector
};

}  // namespace game
