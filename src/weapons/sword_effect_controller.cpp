/*
 * Switches blade effects on and off in answer to the observer's events. `OnEnable` subscribes,
 * `EnableSuperpower` remembers the granted id, and `DisableSuperpower` uses that id to find the
 * effect to hide.
 */
#include "weapons/sword_effect_controller.h"

#include "core/observer.h"

namespace game {

// `subscribed_` and the subscriptions are not copied, so a copy subscribes for itself when first
// enabled.
SwordEffectController::SwordEffectController(const SwordEffectController& other)
    : Component(other), superpowers(other.superpowers), curIndexSuperpower(other.curIndexSuperpower) {}

void SwordEffectController::OnEnable() {
    // Subscribed once, on the first activation: hiding and showing the sword with
    // a weapon change must not stack handlers.
    if (subscribed_) return;
    Observer* hub = Observer::Instance();
    // Leaving before the flag is set lets a later activation try again.
    if (!hub) return;
    subscribed_ = true;
    onSuperpowerAdded_ = hub->OnSuperpowerAdded.Add([this](int id) { EnableSuperpower(id); });
    onRestart_ = hub->OnRestartScene.Add([this] { DisableSuperpower(); });
    onWin_ = hub->OnWinLevel.Add([this] { DisableSuperpower(); });
    onLose_ = hub->OnLoseLevel.Add([this] { DisableSuperpower(); });
}

void SwordEffectController::EnableSuperpower(int id) {
    // The id is kept even when out of range: with three effects and id 5, both methods then touch
    // nothing.
    curIndexSuperpower = id;
    if (id < 0 || id >= int(superpowers.size())) return;
    if (engine::GameObject* effect = superpowers[std::size_t(id)].Get()) effect->SetActive(true);
}

void SwordEffectController::DisableSuperpower() {
    const int id = curIndexSuperpower;
    if (id < 0 || id >= int(superpowers.size())) return;
    if (engine::GameObject* effect = superpowers[std::size_t(id)].Get()) effect->SetActive(false);
}

}  // namespace game
