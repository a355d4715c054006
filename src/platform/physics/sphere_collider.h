#pragma once
#include "platform/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;  ///< local units (scaled by the largest axis of the object's scale)

    ColliderShape Shape() const override;
};

}  // namespace engine
