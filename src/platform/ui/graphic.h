#pragma once
// Base of everything a canvas draws: a colour and whether it catches the pointer.

#include "platform/render/color.h"
#include "platform/scene/component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = colors::white;
    bool raycastTarget = true;  ///< catches the pointer (and blocks what lies below)

    /// Sets only the alpha, keeping the colour.
    void SetAlpha(float alpha) { color.w = alpha; }
    float alpha() const { return color.w; }
    /// The alpha drawn: own alpha times every enclosing canvas group's.
    float EffectiveAlpha() const;
    /// The rect transform on this object, or null.
    RectTransform* rectTransform() const;
};

}  // namespace engine
