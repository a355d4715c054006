/*
 * Looks up a graphic's surroundings on each call: the alpha left by its canvas groups and the rect
 * transform beside it.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

float Graphic::EffectiveAlpha() const { return color.w * CanvasGroup::AlphaAt(*this); }

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace engine
