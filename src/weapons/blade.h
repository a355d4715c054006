#pragma once
// One blade model of the crafted sword. The name of its object is its
// identity in saved progress ("SavedBlade").

#include "platform/scene/component.h"
#include "weapons/sword_part.h"

namespace game {

class Blade : public engine::Component, public ISwordPart {
    ENGINE_COMPONENT(Blade)
public:
    std::shared_ptr<const engine::Sprite> _sprite;  ///< icon in the crafting screen

    std::shared_ptr<const engine::Sprite> Sprite() const override { return _sprite; }
    void SetSprite(std::shared_ptr<const engine::Sprite> sprite) override { _sprite = std::move(sprite); }
};

}  // namespace game
