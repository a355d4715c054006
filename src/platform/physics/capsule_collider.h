#pragma once
#include "platform/physics/collider.h"

namespace engine {

/// A cylinder with hemispherical ends along one local axis.
class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;  ///< local units
    float height = 2.0f;  ///< tip to tip, local units; below 2 × radius it is a sphere
    int direction = 1;    ///< axis: 0 X, 1 Y (default), 2 Z

    ColliderShape Shape() const override;
};

}  // namespace engine
