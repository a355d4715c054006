#pragma once
// A part of the crafted sword as the crafting screen lists it: its icon.

#include <memory>

#include "platform/ui/sprite.h"

namespace game {

class ISwordPart {
public:
    virtual ~ISwordPart() = default;
    /// The part's icon in the crafting screen.
    virtual std::shared_ptr<const engine::Sprite> Sprite() const = 0;
    virtual void SetSprite(std::shared_ptr<const engine::Sprite> sprite) = 0;
};

}  // namespace game
