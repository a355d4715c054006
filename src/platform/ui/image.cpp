/*
 * Works out the screen pixels an image covers: its rectangle, shrunk to the sprite's aspect if
 * asked, then cut to the fill share.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

Image::DrawnRect Image::Drawn() const {
    const RectTransform* rect = rectTransform();
    // Without a rect transform the result is an empty rectangle at the origin.
    if (!rect) return {};
    const ScreenRect screen = rect->screenRect();
    DrawnRect drawn{screen.min, screen.max};
    const glm::vec2 size = screen.size();
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && size.x > 0 && size.y > 0) {
        // Fit the sprite inside the rectangle, centred.
        const float spriteAspect = sprite->size.x / sprite->size.y;
        glm::vec2 fitted = size;
        // A square sprite in a 200 by 100 rectangle: 2 is above 1, so the width shrinks to 100.
        if (size.x / size.y > spriteAspect)
            fitted.x = size.y * spriteAspect;
        else
            fitted.y = size.x / spriteAspect;
        const glm::vec2 center = screen.center();
        drawn = {center - fitted * 0.5f, center + fitted * 0.5f};
    }
    if (type == Type::Filled) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        // Measured on the fitted rectangle, so the fill has to follow the aspect step: 100 pixels
        // at 0.25 leave 25.
        const float extent = (drawn.max[axis] - drawn.min[axis]) * fillAmount_;
        if (fillOrigin == FillOrigin::Left)
            drawn.max[axis] = drawn.min[axis] + extent;
        else
            drawn.min[axis] = drawn.max[axis] - extent;
    }
    return drawn;
}

}  // namespace engine
