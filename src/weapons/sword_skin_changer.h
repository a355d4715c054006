#pragma once
// Shows exactly the skin models of the chosen skin. At creation it announces
// the stored skin ("LastSelectedSkin") on the hub; afterwards every
// `ChangeSwordSkin` switches the models.

#include <vector>

#include "core/sword_skin.h"
#include "platform/scene/event.h"
#include "weapons/skinned_sword.h"

namespace game {

class SwordSkinChanger : public engine::Component {
    ENGINE_COMPONENT(SwordSkinChanger)
public:
    std::vector<engine::Handle<SkinnedSword>> swords;  ///< every skin model of the held sword

    /// Subscribes to `ChangeSwordSkin`, then raises it with the stored skin.
    void Awake() override;
    /// Activates the models of `skin`, deactivates every other one.
    void ChangeSkin(SwordSkin skin);

private:
    engine::Subscription onChangeSwordSkin_;
};

}  // namespace game
