#pragma once
// One button of the skin carousel: an owned skin equips with a tap, a locked
// one shows the level it unlocks at, and the next skin to unlock can be worn
// for this level for a rewarded ad.

#include "core/sword_skin.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class SwordSkinButton : public engine::Component {
    ENGINE_COMPONENT(SwordSkinButton)
public:
    game::SwordSkin swordSkin = game::SwordSkin::StandardKatana;  ///< the skin of this button
    engine::Handle<engine::RectTransform> rectTransform;          ///< the button's rectangle
    engine::Handle<engine::Button> button;                        ///< the clickable button
    engine::Handle<engine::GameObject> equipBlock;                ///< shown for an owned skin
    engine::Handle<engine::GameObject> lockBlock;                 ///< shown for a locked skin
    engine::Handle<engine::Text> lockText;                        ///< "Unlocks at level {0}"
    engine::Handle<engine::GameObject> testBlock;  ///< the try-it mark of the next skin to unlock
    bool IsLocked = false;                         ///< locked and not being tried

    game::SwordSkin SwordSkin() const { return swordSkin; }                       ///< the skin of this button
    engine::RectTransform* RectTransform() const { return rectTransform.Get(); }  ///< its rectangle

    /// Owned, locked or next to unlock: blocks, text and what a tap does.
    void Initialize();
    /// Tap on an owned or locked skin: stores an owned one, shows it in any case.
    void OnChangeGun();
    /// Tap on the next skin to unlock: asks for the ad that lends it.
    void TrySword();
    /// White when selected, a third of white (alpha too) otherwise.
    void SetColorAsSelected(bool selected);

private:
    void WriteLockText();
    engine::Subscription onClick_;
};

}  // namespace game
