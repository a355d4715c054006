#pragma once
// The swipe hint: a hand that slides from `start` to `end` for half a period,
// then stays out of sight for the other half, for as long as it is shown.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

class SwipeHand : public engine::Component {
    ENGINE_COMPONENT(SwipeHand)
public:
    float period = 2;                                     ///< seconds of one slide and one pause
    engine::Handle<engine::Image> hand;                   ///< the hand picture
    engine::Handle<engine::RectTransform> handContainer;  ///< moved along the swipe
    engine::Handle<engine::RectTransform> start;          ///< where each swipe begins
    engine::Handle<engine::RectTransform> end;            ///< where each swipe ends

    /// Starts the slides.
    void Start() override;
    /// True while the hand is drawn (the sliding half of each period).
    bool Showing() const;

private:
    engine::Routine Slides();
    void SlideOnce();
};

}  // namespace game
