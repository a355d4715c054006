#pragma once
// One skin model of the held sword: the skin it shows.

#include "core/sword_skin.h"
#include "platform/scene/component.h"

namespace game {

class SkinnedSword : public engine::Component {
    ENGINE_COMPONENT(SkinnedSword)
public:
    SwordSkin SkinType = SwordSkin::StandardKatana;  ///< the skin this model shows
};

}  // namespace game
