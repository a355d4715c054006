#pragma once
// A melee enemy's voice: a battle cry (about one enemy in two) when its
// waypoint launches it, and a swing sound when its strike lands. It listens
// to its enemy only while it is active.

#include "core/mono_cached.h"
#include "enemies/striking_enemy.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class EnemySounds : public MonoCached {
    ENGINE_COMPONENT(EnemySounds)
public:
    static constexpr float kSpeechTail = 0.1f;  ///< s a cry's source stays out after its clip
    static constexpr float kCryChance = 0.5f;   ///< a launched enemy cries when a draw in [0, 1] is above it

    engine::Handle<StrikingEnemy> enemy;  ///< whose callbacks we follow (template)

    /// The enemy was launched: with sounds on, a cry at its position about one time in two.
    void TrySpeech();
    /// A strike landed: with sounds on, a sword sound at the enemy's position.
    void Slash();

protected:
    void OnEnableCached() override;
    void OnDisableCached() override;

private:
    engine::Subscription onStartAttack, onAttack;
};

}  // namespace game
