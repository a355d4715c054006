#include "weapons/sword_skin_changer.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "progression/game_constants.h"

namespace game {

void SwordSkinChanger::Awake() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onChangeSwordSkin_ = hub->ChangeSwordSkin.Add([this](SwordSkin skin) { ChangeSkin(skin); });
    // A skin number beyond the enumeration would show no sword at all: the check reads it as the first.
    hub->ChangeSwordSkin.Raise(SwordSkin(GameConstants::StoredLastSelectedSkin.Read()));
}

void SwordSkinChanger::ChangeSkin(SwordSkin skin) {
    for (const auto& sword : swords)
        if (SkinnedSword* model = sword.Get()) model->gameObject().SetActive(model->SkinType == skin);
}

}  // namespace game
