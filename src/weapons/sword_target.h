#pragma once
// What a sword hands itself to when its collider touches another one: an
// enemy body, an enemy head or a bullet. Each cuts itself along the stroke;
// the sword only decides the order and what it announces.

#include <cstdint>

namespace game {

class Sword;

/// The three kinds of object a sword cuts, in the order a contact tests them.
enum class SwordTargetKind : std::uint8_t {
    Body,    ///< a sliceable enemy body: hit point and blood at the first contact
    Head,    ///< a sliceable head: hit point at the head's position
    Bullet,  ///< a bullet: hit point at the bullet's position
};

/// Implemented by components that cut themselves when a sword touches their object.
class ISwordTarget {
public:
    virtual ~ISwordTarget() = default;
    /// Which of the three tests of a sword contact finds this component.
    virtual SwordTargetKind TargetKind() const = 0;
    /// Cut by `sword`'s current stroke (its Origin, BladeDirection, MoveDirection).
    virtual void AppendSlice(Sword& sword) = 0;
};

}  // namespace game
