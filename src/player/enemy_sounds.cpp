/*
 * Turns a melee enemy's two attack events into one-shot sounds at its position. Enabling ties each
 * event to a handler, which checks the sound setting, takes a random clip from the shared holder
 * and hands it to `PlayOneShotSound`.
 */
#include "player/enemy_sounds.h"

#include "core/random.h"
#include "player/audio_clips_holder.h"
#include "player/one_shot_sound.h"
#include "progression/settings.h"

namespace game {

void EnemySounds::OnEnableCached() {
    StrikingEnemy* striking = enemy.Get();
    if (!striking) return;
    onStartAttack = striking->OnStartAttack.Add([this] { TrySpeech(); });
    onAttack = striking->OnAttack.Add([this] { Slash(); });
}

void EnemySounds::OnDisableCached() {
    // Assigning an empty subscription drops the old one, so the handlers, which capture `this`,
    // stop being called while disabled.
    onStartAttack = {};
    onAttack = {};
}

void EnemySounds::TrySpeech() {
    // The coin is tossed only with sounds on: a silent game draws nothing for them.
    if (!Settings::IsSoundsEnabled() || FeedbackRandom::value() <= kCryChance) return;
    AudioClipsHolder* clips = AudioClipsHolder::Instance();
    StrikingEnemy* striking = enemy.Get();
    if (!clips || !striking) return;
    PlayOneShotSound(clips->RandomSpeech(), striking->transform().position(), kSpeechTail);
}

void EnemySounds::Slash() {
    if (!Settings::IsSoundsEnabled()) return;
    AudioClipsHolder* clips = AudioClipsHolder::Instance();
    StrikingEnemy* striking = enemy.Get();
    if (!clips || !striking) return;
    PlayOneShotSound(clips->RandomSlash(), striking->transform().position(), 0);
}

}  // namespace game
