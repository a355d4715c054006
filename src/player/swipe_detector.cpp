/*
 * Samples the pointer every frame and raises OnSwipe when the current stretch passes the
 * threshold. Update moves fingerDownPosition along with the pointer, while fingerUpPosition marks
 * where the stretch began; DetectSwipe compares the two and then starts a new stretch.
 */
#include "player/swipe_detector.h"

#include <cmath>

#include "platform/scene/world.h"

namespace game {

SwipeDetector::SwipeDetector() {
    OnSwipe.AddForever([](SwipeData) {});
}

// OnSwipe is missing from the list on purpose: the copy gets a fresh event, not the other's
// listeners.
SwipeDetector::SwipeDetector(const SwipeDetector& other)
    : Singleton<SwipeDetector>(other),
      detectSwipeOnlyAfterRelease(other.detectSwipeOnlyAfterRelease),
      minDistanceForSwipe(other.minDistanceForSwipe),
      fingerDownPosition(other.fingerDownPosition),
      fingerUpPosition(other.fingerUpPosition),
      currentPosition(other.currentPosition),
      lastPosition(other.lastPosition) {
    OnSwipe.AddForever([](SwipeData) {});
}

void SwipeDetector::Update() {
    const engine::Input& input = world().input();
    const glm::vec2 pointer = input.mousePosition();
    if (input.GetMouseButtonDown(0)) {
        // Both ends start at the press, so movement made before it never counts.
        fingerUpPosition = pointer;
        fingerDownPosition = pointer;
    }
    if (!detectSwipeOnlyAfterRelease && input.GetMouseButton(0)) {
        fingerDownPosition = pointer;
        DetectSwipe();
    }
    if (input.GetMouseButtonUp(0)) {
        fingerDownPosition = pointer;
        DetectSwipe();
    }
    currentPosition = pointer;
    InputDelta = currentPosition - lastPosition;
    lastPosition = currentPosition;
}

float SwipeDetector::VerticalMovementDistance() const {
    return std::abs(fingerDownPosition.y - fingerUpPosition.y);
}

float SwipeDetector::HorizontalMovementDistance() const {
    return std::abs(fingerDownPosition.x - fingerUpPosition.x);
}

bool SwipeDetector::SwipeDistanceCheckMet() const {
    return VerticalMovementDistance() > minDistanceForSwipe ||
           HorizontalMovementDistance() > minDistanceForSwipe;
}

bool SwipeDetector::IsVerticalSwipe() const {
    return VerticalMovementDistance() > HorizontalMovementDistance();
}

// The longer axis decides and the sign gives the direction: 30 pixels in x and 25 in y is Right.
void SwipeDetector::DetectSwipe() {
    if (!SwipeDistanceCheckMet()) return;
    if (IsVerticalSwipe()) {
        SendSwipe(fingerDownPosition.y - fingerUpPosition.y > 0 ? SwipeDirection::Up : SwipeDirection::Down);
    } else {
        SendSwipe(fingerDownPosition.x - fingerUpPosition.x > 0 ? SwipeDirection::Right
                                                                : SwipeDirection::Left);
    }
    // Must follow SendSwipe, which still reads the old start. With a threshold of 20, a drag
    // sampled at 21 and then 50 pixels gives two swipes, of 21 and 29.
    fingerUpPosition = fingerDownPosition;
}

void SwipeDetector::SendSwipe(SwipeDirection direction) {
    OnSwipe.Raise(SwipeData{fingerDownPosition, fingerUpPosition, direction});
}

}  // namespace game
