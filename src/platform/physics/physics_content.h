#pragma once
// Content types of the physics folder: the colliders, the rigid body and the
// joints. A mesh collider's hull is written as render_content.h describes.

#include "platform/content/type_registry.h"

namespace engine {

/// Registers the collider, rigid body and joint components with their fields.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
