/*
 * Settles a canvas's pixel size: its own when both sides are positive, otherwise the input's.
 */
#include "platform/ui/canvas.h"

#include "platform/scene/world.h"

namespace engine {

glm::vec2 Canvas::ScreenSize() const {
    if (screenSize.x > 0 && screenSize.y > 0) return screenSize;
    return world().input().screenSize;
}

}  // namespace engine
