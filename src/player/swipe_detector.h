#pragma once
// Turns the movement of the primary pointer into swipes. While the finger is
// down, every stretch of movement longer than the threshold along x or y is one
// swipe, and the next stretch starts where it was recognised; a long drag is a
// chain of swipes. Optionally only the press-to-release movement counts.

#include <glm/vec2.hpp>

#include "core/singleton.h"
#include "platform/scene/event.h"
#include "player/swipe_data.h"

namespace game {

class SwipeDetector : public Singleton<SwipeDetector> {
    ENGINE_COMPONENT(SwipeDetector)
public:
    /// Installs the do-nothing handler, so raising never finds the list empty.
    SwipeDetector();
    /// A template copy keeps the settings and starts with only the do-nothing handler.
    SwipeDetector(const SwipeDetector& other);

    bool detectSwipeOnlyAfterRelease = false;  ///< recognise only when the pointer is lifted
    float minDistanceForSwipe = 20;            ///< pixels a swipe must exceed along x or y

    glm::vec2 fingerDownPosition{0};  ///< pixels: the latest pointer position taken for recognition
    glm::vec2 fingerUpPosition{0};    ///< pixels: where the current stretch of movement began
    glm::vec2 currentPosition{0};     ///< pixels: the pointer this frame
    glm::vec2 lastPosition{0};        ///< pixels: the pointer the frame before

    /// Pointer movement since the previous frame, pixels; shared by the process.
    static inline glm::vec2 InputDelta{0};

    /// Every recognised swipe, in the frame it is recognised.
    engine::Event<SwipeData> OnSwipe;

    /// Every frame: press, hold and release handling, then the frame's movement.
    void Update() override;

    float VerticalMovementDistance() const;    ///< |dy| of the current stretch, pixels
    float HorizontalMovementDistance() const;  ///< |dx| of the current stretch, pixels
    bool SwipeDistanceCheckMet() const;        ///< either distance above the threshold
    bool IsVerticalSwipe() const;              ///< |dy| > |dx|; a tie is horizontal

private:
    void DetectSwipe();
    void SendSwipe(SwipeDirection direction);
};

}  // namespace game
