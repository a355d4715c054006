#pragma once
// The root of a user-interface tree: draws its descendants over the screen.
// Canvases with a higher sorting order lie on top; within one canvas later
// objects in the hierarchy lie on top of earlier ones.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace engine {

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    glm::vec2 screenSize{0};  ///< pixels; 0 means the input's screen size
    int sortingOrder = 0;     ///< higher lies on top

    /// The canvas screen size in pixels.
    glm::vec2 ScreenSize() const;
};

}  // namespace engine
