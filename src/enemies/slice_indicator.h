#pragma once
// What every sword cut of a body or an obstacle shares: the point of the
// blade's line nearest to the target, and the flat marker shown where the
// blade passed, taken from and given back to the "SliceIndicator" pool.

#include <glm/glm.hpp>

#include "platform/render/material.h"
#include "platform/scene/game_object.h"

namespace game {

class Sword;

/// Pool tag of the cut markers.
inline constexpr const char* kSliceIndicatorPool = "SliceIndicator";

/// The point of `sword`'s blade line nearest to `target`, world units.
glm::vec3 NearestBladePoint(const Sword& sword, glm::vec3 target);
/// A marker at `place` with its up axis along `normal`, drawn with `material` (if any); null without a pool.
engine::GameObject* SpawnSliceIndicator(glm::vec3 place, glm::vec3 normal, const engine::MaterialRef& material);
/// Gives `marker` back to its pool (its name is its pool tag).
void ReturnSliceIndicator(engine::GameObject& marker);

}  // namespace game
