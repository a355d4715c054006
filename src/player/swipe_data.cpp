/*
 * Turns a swipe direction into its name; a value outside the four falls through the switch and
 * reads as its number.
 */
#include "player/swipe_data.h"

namespace game {

std::string ToString(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Up:
            return "Up";
        case SwipeDirection::Down:
            return "Down";
        case SwipeDirection::Left:
            return "Left";
        case SwipeDirection::Right:
            return "Right";
    }
    return std::to_string(int(direction));
}

}  // namespace game
