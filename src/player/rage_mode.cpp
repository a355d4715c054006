/*
 * Runs the rage meter from hub events: hits fill it, a routine drains it, and ResetRage is the
 * common way out for damage, weapon changes, a finished drain and the timed end. The subscriptions
 * made in Awake drive everything else. At most one drain is tracked, in smoothCoolDown, and it is
 * stopped before another starts.
 */
#include "player/rage_mode.h"

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/scene/world.h"

namespace game {

void RageMode::Awake() {
    if (!enabled()) return;
    if (Observer* hub = Observer::Instance()) {
        onSwordHit = hub->OnSwordHit.Add([this](glm::vec3) {
            // Thrown shurikens carry a sword too: their hits gather no rage.
            if (katanaInHand) UpdateRage();
        });
        onPlayerDamaged = hub->OnPlayerDamaged.Add([this](float) { ResetRage(); });
        onChangeWeapon = hub->ChangeWeapon.Add([this](WeaponType weapon) { ChangeWeapon(weapon); });
    }
    startColors.clear();
    startColors.reserve(renderers.size());
    // One colour is stored per renderer, with a placeholder where there is no material, so that
    // index i means the same hand in both lists when ResetRage restores them.
    for (const auto& renderer : renderers) {
        engine::Material* material = renderer ? renderer->material() : nullptr;
        startColors.push_back(material ? material->color : engine::Color(1.0f));
    }
}

void RageMode::UpdateRage() {
    // Hits during rage mode change nothing: the meter stays put and no drain starts.
    if (isActivated) return;
    rage += 1;
    UpdateCoolDown();
    if (rage < FullRage) return;
    EnterRageMode();
}

void RageMode::EnterRageMode() {
    isActivated = true;
    SetEffectsEnabled(true);
    // Stops the drain that UpdateRage has just started. With the defaults it would otherwise reset
    // everything after about 3 + 10/3 = 6.3 s, before the 9 s are over.
    StopDrain();
    if (Observer* hub = Observer::Instance()) hub->OnPlayerEnteredRageMode.Raise();
    // Not cancelled by an earlier reset: a period entered again within the
    // time is ended by the first schedule.
    if (UsefulMethods* delays = UsefulMethods::Instance()) {
        // The call may come after the component is gone; the handle then yields null and nothing
        // happens.
        engine::Handle<RageMode> self(this);
        delays->DelayedCall(3 * coolDownTime, [self] {
            if (RageMode* rageMode = self.Get()) rageMode->ResetRage();
        });
    }
}

void RageMode::ResetRage() {
    isActivated = false;
    rage = 0;
    for (std::size_t i = 0; i < renderers.size() && i < startColors.size(); ++i)
        if (engine::Renderer* renderer = renderers[i].Get())
            if (engine::Material* material = renderer->material()) material->color = startColors[i];
    SetEffectsEnabled(false);
    // Raised on every reset, even if rage mode was not on, so listeners can get an exit without an
    // entry.
    if (Observer* hub = Observer::Instance()) hub->OnPlayerExitedRageMode.Raise();
}

void RageMode::UpdateCoolDown() {
    StopDrain();
    smoothCoolDown = StartRoutine(SmoothCoolDown());
}

void RageMode::SetEffectsEnabled(bool enabled) {
    for (const auto& effect : fireEffects)
        if (engine::GameObject* object = effect.Get()) object->SetActive(enabled);
}

void RageMode::ChangeWeapon(WeaponType weapon) {
    ResetRage();
    katanaInHand = weapon == WeaponType::Katana;
}

void RageMode::StopDrain() {
    if (smoothCoolDown) StopRoutine(smoothCoolDown);
    smoothCoolDown = {};
}

engine::Routine RageMode::SmoothCoolDown() {
    co_await engine::WaitSeconds(coolDownTime);
    // Units per fixed step: at a step of 0.02 s, 3 * 0.02 = 0.06, which is 3 units a second.
    const float step = coolDownTime * float(engine::Clock::fixedDeltaTime);
    while (rage > 0) {
        rage -= step;
        co_await engine::WaitFixedStep();
    }
    // Drops this routine's own handle as it ends, so a later StopDrain doesn't try to stop it.
    smoothCoolDown = {};
    ResetRage();
}

}  // namespace game
