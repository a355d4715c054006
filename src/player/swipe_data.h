#pragma once
// One recognised swipe, as the swipe detector hands it to its listeners.

#include <glm/vec2.hpp>
#include <string>

namespace game {

/// Dominant direction of a swipe's movement.
enum class SwipeDirection : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

/// The member's name ("Up").
std::string ToString(SwipeDirection direction);

/// The two positions are named against their order in time: the stroke code
/// builds its vector from EndPosition − StartPosition and relies on exactly that.
struct SwipeData {
    glm::vec2 StartPosition{0};  ///< pixels: where the pointer is now (the later position)
    glm::vec2 EndPosition{0};    ///< pixels: where this stretch of movement began (the earlier one)
    SwipeDirection Direction = SwipeDirection::Up;  ///< of the movement EndPosition → StartPosition
};

}  // namespace game
