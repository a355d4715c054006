#pragma once
// The row of key icons: one slot per key that can be held, lit for the keys
// held. A newly received key lights its slot with the slot's animation, one
// slot after the other.

#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class KeysViewer : public engine::Component {
    ENGINE_COMPONENT(KeysViewer)
public:
    static constexpr float kUsedDelay = 0.1f;      ///< game s from a key used to the icons' update
    static constexpr float kWinDelay = 0.5f;       ///< game s from a win to the icons' animation
    static constexpr float kPerKeySeconds = 0.6f;  ///< game s each newly lit slot takes
    static constexpr const char* kActiveParameter = "active";  ///< the slot animator's bool

    std::vector<engine::Handle<engine::Animator>> keys;  ///< one per slot; the slot's child 1 is the key

    /// Lights the slots of the keys held and subscribes to the key and win events.
    void Awake() override;
    /// Lights the first n slots, n the keys held.
    void EnableCurrentKeys();
    /// Darkens every slot from the keys held on.
    void UpdateKeys();
    /// While active: lights, one by one, the slots of keys held that are still dark.
    void AnimateKeys();

    /// The key-held picture of slot `index`, or null.
    engine::GameObject* KeyPicture(std::size_t index) const;

private:
    engine::Routine LightNewKeys();
    engine::Subscription onKeyCountChanged_, onKeyUsed_, onWinLevel_;
};

}  // namespace game
