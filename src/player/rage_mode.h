#pragma once
// Rewards a run of sword hits. Each hit with the katana in hand adds one unit
// of rage; three seconds without a hit start draining it. A full meter enters
// rage mode for nine seconds: fire burns on the hands and the hub announces
// it. Damage, a weapon change or the end of the time resets everything.
//
// The component's own enabled flag is the on/off switch: a disabled rage mode
// subscribes to nothing, so it never gathers rage and never raises an event.

#include <vector>

#include "core/mono_cached.h"
#include "core/weapon_type.h"
#include "platform/render/color.h"
#include "platform/render/renderer.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace game {

class RageMode : public MonoCached {
    ENGINE_COMPONENT(RageMode)
public:
    std::vector<engine::Handle<engine::Renderer>> renderers;  ///< hands whose colours reset restores (scene)
    std::vector<engine::Handle<engine::GameObject>> fireEffects;  ///< shown while active (scene)
    float coolDownTime = 3;  ///< s: pause before draining; drain in units/s; a third of the active time
    float FullRage = 10;     ///< units of rage that enter rage mode

    /// True while rage mode is on (the player's jump skips its slow motion then).
    bool IsActivated() const { return isActivated; }
    float currentRage() const { return rage; }  ///< units gathered so far

    /// When enabled: subscribes to sword hits, damage and weapon changes; records the hands' colours.
    void Awake() override;

    /// One counted sword hit: +1 unit, the drain restarted, rage mode at `FullRage`.
    void UpdateRage();
    /// Leaves rage mode, empties the meter, restores colours, hides the fire, announces the exit.
    void ResetRage();
    /// Stops the running drain and starts a new one.
    void UpdateCoolDown();
    /// Shows or hides every fire effect.
    void SetEffectsEnabled(bool enabled);

private:
    void ChangeWeapon(WeaponType weapon);
    void StopDrain();
    void EnterRageMode();
    engine::Routine SmoothCoolDown();

    bool isActivated = false;
    bool katanaInHand = true;  // the katana is the weapon at start
    float rage = 0;
    std::vector<engine::Color> startColors;
    engine::RoutineHandle smoothCoolDown;
    engine::Subscription onSwordHit, onPlayerDamaged, onChangeWeapon;
};

}  // namespace game
