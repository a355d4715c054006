#pragma once
// What every sword cut of a body or an obstacle shares: the point of the
// blade's line nearest to the target, and the flat marker shown where the
// blade passed, taken from and given back to the "SliceIndicator" pool.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace game {

class Sword;

/// Pool tag of the cut markers.
inline constexpr const char* kSliceIndicatorPool = "SliceIndicator";

/// The point of `sword`'s blade line nearest to `target`, world units.
glm::vec3 NearestBladePoint(const Sword& sword, glm::vec3 target);
/// A marker at `place` with its up axis along `normal`, drawn with `material` (if any); null without a pool.
engine::GameObject* SpawnSliceIndicator(glm::vec3 place, glm::vec3 normal,
                                        const engine::MaterialRef& material);
/// Gives `marker` back to its pool (its name is its pool tag).
void ReturnSliceIndicator(engine::GameObject& marker);
/// Gives every marker still alive in `markers` back to its pool, at `scale` when given
/// (markers grown stroke by stroke), and empties the list.
void ReturnSliceIndicators(std::vector<engine::Handle<engine::GameObject>>& markers,
                           const glm::vec3* scale = nullptr);

}  // namespace game
