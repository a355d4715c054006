#pragma once
// A picture: a sprite tinted by the colour, optionally filled only in part.

#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace engine {

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    enum class FillOrigin { Left, Right };  ///< for Vertical: Left is bottom, Right is top

    std::shared_ptr<const Sprite> sprite;  ///< may be null: a plain coloured rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool preserveAspect = false;  ///< draw the sprite inside the rectangle without stretching

    float fillAmount() const { return fillAmount_; }
    /// Share of the image drawn when filled, clamped to 0..1.
    void SetFillAmount(float amount);

    /// The drawn part of the rectangle in screen pixels (after fill and aspect).
    struct DrawnRect {
        glm::vec2 min{0}, max{0};
    };
    DrawnRect Drawn() const;

private:
    float fillAmount_ = 1;
};

}  // namespace engine
