#pragma once
// The player's sounds and touch feedback: footsteps while walking, the
// sword's hit sound, a pop pulse on every hit and a peek pulse on damage.
// Each sound asks the sound setting and each pulse the vibration setting
// when it starts, so a switch in the settings window acts at once.

#include <glm/vec3.hpp>

#include "core/mono_cached.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "player/audio_clips_holder.h"

namespace engine {
class HapticsService;
}

namespace game {

class Player;

class PlayerSounds : public MonoCached {
    ENGINE_COMPONENT(PlayerSounds)
public:
    static constexpr float kSlashHitTail = 0.1f;  ///< s the hit's source stays out after its clip
    static constexpr float kShortestStep = 0.1f;  ///< s between footsteps when a clip has no length

    engine::Handle<Player> player;                  ///< whose walking the footsteps follow; unset: ours
    engine::Handle<engine::AudioSource> footSteps;  ///< taken from the pool at start, under our object
    int nextStep = 0;                               ///< the footstep clip played last, 0 or 1

    /// Subscribes to sword hits, the game's start and damage, then sets up the footsteps.
    void Start() override;
    /// The footstep source is muted exactly while the player stands.
    void CustomUpdate() override;

    /// A sword hit at `hitTargetPosition`: a pop pulse, then the hit sound there.
    void SlashHit(glm::vec3 hitTargetPosition);
    /// Takes the footstep source from the pool, puts it at our origin, starts the steps.
    void SetUpFootSteps();

private:
    engine::Routine FootStepsRoutine();
    void MuteWhileStanding();
    engine::HapticsService* Haptics();

    engine::Handle<AudioClipsHolder> clips_;  // looked up once at start: a missing bank is reported once
    engine::Subscription onSwordHit, onStartGame, onPlayerDamaged;
};

}  // namespace game
