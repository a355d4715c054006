#pragma once
// Content types of the animation folder: the animator, and its controller as
// an asset record ("controller": "asset:animators/Swordsman") with
// parameters, layers, states and transitions.

#include "platform/content/type_registry.h"

namespace engine {

/// Registers the animator component, the controller records and their enumerations.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
