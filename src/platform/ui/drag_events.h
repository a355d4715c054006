#pragma once
// Drag begin and drag end of the pointer on a rectangle (scrolling strips).

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace engine {

class DragEvents : public Component {
    ENGINE_COMPONENT(DragEvents)
public:
    /// Raised with the pointer's screen position once it has moved past the drag threshold.
    Event<glm::vec2> onBeginDrag;
    /// Raised with the pointer's screen position when a drag that began here is released.
    Event<glm::vec2> onEndDrag;
    bool dragging() const { return dragging_; }

private:
    friend class UiEventSystem;
    bool dragging_ = false;
};

}  // namespace engine
