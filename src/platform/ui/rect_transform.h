#pragma once
// The screen rectangle of a user-interface object, laid out against its
// parent's rectangle (or the screen for a top-level one).
//
// Anchors are fractions of the parent rectangle; the pivot is a fraction of
// the own rectangle; `anchoredPosition` is the pivot's offset in pixels from
// the anchor point. The object's transform supplies the local scale (about the
// pivot, passed down to children) and the local rotation (drawn, not used for
// hit tests). Screen pixels count from the bottom-left corner.

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace engine {

/// An axis-aligned rectangle in pixels.
struct ScreenRect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
    }
};

class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    glm::vec2 anchorMin{0.5f};      ///< fraction of the parent rectangle
    glm::vec2 anchorMax{0.5f};      ///< equal to anchorMin: a fixed size; apart: stretches
    glm::vec2 pivot{0.5f};          ///< fraction of the own rectangle
    glm::vec2 anchoredPosition{0};  ///< pixels from the anchor point to the pivot
    glm::vec2 sizeDelta{100, 100};  ///< pixels added to the anchors' span

    /// Width and height before scaling, in pixels.
    glm::vec2 size() const;
    void SetSize(glm::vec2 pixels);
    /// The rectangle on screen, scaled.
    ScreenRect screenRect() const;
    /// The pivot's screen position in pixels.
    glm::vec2 position() const;
    /// Moves the pivot to a screen position (changes anchoredPosition).
    void SetPosition(glm::vec2 screenPixels);
    /// Stretches over the whole parent rectangle.
    void Stretch();

    /// Screen position of the pivot and screen pixels per local pixel (for children).
    struct Frame {
        glm::vec2 pivotOnScreen{0};
        glm::vec2 scale{1};
        glm::vec2 localMin{0};  ///< own rectangle relative to the pivot, unscaled
        glm::vec2 localMax{0};
    };
    Frame ComputeFrame() const;
};

}  // namespace engine
