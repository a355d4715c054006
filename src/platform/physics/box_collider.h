#pragma once
#include "platform/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f};  ///< full extents, local units

    ColliderShape Shape() const override;
};

}  // namespace engine
