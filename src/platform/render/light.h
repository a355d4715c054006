#pragma once
#include "platform/render/color.h"
#include "platform/scene/component.h"

namespace engine {

class Light final : public Component {
    ENGINE_COMPONENT(Light)
public:
    Color color{1.0f};       ///< RGBA 0..1
    float intensity = 1.0f;  ///< multiplier of the colour, 0 is off
    float range = 10.0f;     ///< units, for point lights
};

}  // namespace engine
