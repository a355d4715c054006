#pragma once
// One item button of the crafting screen: a blade or hilt icon, or a colour
// swatch. A click announces the item's index within the stage's list.

#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class ISwordPart;

class SelectingItem : public engine::Component {
    ENGINE_COMPONENT(SelectingItem)
public:
    engine::Handle<engine::Button> _button;     ///< the clickable area; a click calls `SelectItem`
    engine::Handle<engine::Image> _itemImage;   ///< a part's icon or a colour swatch
    engine::Handle<engine::Image> _background;  ///< the button's backdrop
    int _itemIndex = 0;                         ///< index of the item in the stage's list
    engine::Event<int> OnSelect;                ///< raised with `_itemIndex` on a click

    /// Wires the button's click.
    void Awake() override;
    /// Empties `OnSelect`, so nobody hears a destroyed button.
    void OnDestroy() override;

    void SetItemIndex(int itemIndex) { _itemIndex = itemIndex; }
    /// Raises `OnSelect` with `_itemIndex`.
    void SelectItem();
    /// Shows the part's icon, tinted white.
    void UpdateItem(const ISwordPart& swordPart);
    /// Shows no icon, tinted with `color`.
    void UpdateItem(engine::Color color);

private:
    engine::Subscription onClick_;
};

}  // namespace game
