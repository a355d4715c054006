/*
 * Resolves anchors, pivot and offsets into screen rectangles. ComputeFrame asks ParentFrame for
 * the parent's frame, which calls ComputeFrame in turn, so a query climbs the chain of rectangles
 * up to the screen; nothing is cached. SetSize and SetPosition run the same sums backwards and
 * store the result in sizeDelta or anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"

namespace engine {

namespace {

// The frame children are laid out in: the parent's own, or the whole screen
// for a top-level rectangle.
RectTransform::Frame ParentFrame(const RectTransform& rect) {
    // Only the direct parent counts: if it has no RectTransform, the screen is used even when a
    // higher ancestor has one.
    if (Transform* parent = rect.transform().parent())
        if (auto* parentRect = parent->gameObject().GetComponent<RectTransform>())
            return parentRect->ComputeFrame();
    // Pivot 0, scale 1 and localMin 0 make this frame's local coordinates equal to screen pixels.
    RectTransform::Frame screen;
    const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>();
    screen.localMax = canvas ? canvas->ScreenSize() : rect.world().input().screenSize;
    return screen;
}

struct Anchors {
    glm::vec2 min, max;
};

// Anchor fractions become points in the parent's local pixels, relative to the parent's pivot. A
// parent from -400 to 400 with anchors 0.25 and 0.75 gives -200 and 200.
Anchors AnchorPoints(const RectTransform& rect, const RectTransform::Frame& parent) {
    const glm::vec2 span = parent.localMax - parent.localMin;
    return {parent.localMin + span * rect.anchorMin, parent.localMin + span * rect.anchorMax};
}

}  // namespace

glm::vec2 RectTransform::size() const {
    const Anchors anchors = AnchorPoints(*this, ParentFrame(*this));
    return anchors.max - anchors.min + sizeDelta;
}

// Takes the anchors' span off first, so size() returns `pixels` under the current parent: 500
// wanted over a span of 400 stores 100.
void RectTransform::SetSize(glm::vec2 pixels) {
    const Anchors anchors = AnchorPoints(*this, ParentFrame(*this));
    sizeDelta = pixels - (anchors.max - anchors.min);
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    const Frame parent = ParentFrame(*this);
    const Anchors anchors = AnchorPoints(*this, parent);
    const glm::vec2 ownSize = anchors.max - anchors.min + sizeDelta;
    // With anchors apart, the pivot picks the reference point between them; with equal anchors it
    // is that one point.
    const glm::vec2 anchorReference = glm::mix(anchors.min, anchors.max, pivot);
    const glm::vec3 scale = transform().localScale();
    Frame frame;
    // Uses the parent's scale alone, since the object's own scale acts about its pivot and must
    // not move it.
    frame.pivotOnScreen = parent.pivotOnScreen + parent.scale * (anchorReference + anchoredPosition);
    frame.scale = parent.scale * glm::vec2(scale.x, scale.y);
    frame.localMin = -pivot * ownSize;
    frame.localMax = (glm::vec2(1) - pivot) * ownSize;
    return frame;
}

ScreenRect RectTransform::screenRect() const {
    const Frame frame = ComputeFrame();
    const glm::vec2 a = frame.pivotOnScreen + frame.scale * frame.localMin;
    const glm::vec2 b = frame.pivotOnScreen + frame.scale * frame.localMax;
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors
}

glm::vec2 RectTransform::position() const { return ComputeFrame().pivotOnScreen; }

void RectTransform::SetPosition(glm::vec2 screenPixels) {
    const Frame parent = ParentFrame(*this);
    const Anchors anchors = AnchorPoints(*this, parent);
    const glm::vec2 anchorReference = glm::mix(anchors.min, anchors.max, pivot);
    // Keeps the sign of a mirrored parent, so the division undoes the multiplication in
    // ComputeFrame.
    const glm::vec2 safeScale = glm::max(glm::abs(parent.scale), glm::vec2(1e-6f)) * glm::sign(parent.scale);
    anchoredPosition = (screenPixels - parent.pivotOnScreen) / safeScale - anchorReference;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0);
    anchorMax = glm::vec2(1);
    sizeDelta = glm::vec2(0);
    anchoredPosition = glm::vec2(0);
}

}  // namespace engine
