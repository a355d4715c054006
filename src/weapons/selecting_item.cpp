/*
 * Turns a click on one item button into an `OnSelect` event carrying the button's index, and
 * redraws the button's single image as an icon or a swatch.
 */
#include "weapons/selecting_item.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "weapons/sword_part.h"

namespace game {

void SelectingItem::Awake() {
    if (engine::Button* button = _button.Get()) onClick_ = button->onClick.Add([this] { SelectItem(); });
}

void SelectingItem::OnDestroy() {
    onClick_.Reset();
    OnSelect.Clear();
}

void SelectingItem::SelectItem() { OnSelect.Raise(_itemIndex); }

void SelectingItem::UpdateItem(const ISwordPart& swordPart) {
    engine::Image* image = _itemImage.Get();
    if (!image) return;
    image->sprite = swordPart.Sprite();
    // The same button serves several stages, so a tint left by a colour swatch has to be reset
    // here.
    image->color = engine::colors::white;
}

void SelectingItem::UpdateItem(engine::Color color) {
    engine::Image* image = _itemImage.Get();
    if (!image) return;
    image->sprite = nullptr;
    image->color = color;
}

}  // namespace game
