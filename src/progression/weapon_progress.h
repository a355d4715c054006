#pragma once
// Weapon unlocks as levels are won, following the weapon table. It mirrors the
// sword-skin progress with three differences kept on purpose: the bonus-level
// check happens on each win rather than at subscription, unlocking a weapon
// selects nothing, and locking one deletes "NextWeaponProgress".

#include <map>
#include <memory>

#include "core/singleton.h"
#include "core/weapon_type.h"
#include "platform/scene/event.h"
#include "platform/ui/sprite.h"
#include "progression/progression_data.h"

namespace game {

class WeaponProgress : public Singleton<WeaponProgress> {
    ENGINE_COMPONENT(WeaponProgress)
public:
    /// Weapon rows by weapon, from the scene's `PlayerProgress` tables (built at creation or on first use).
    std::map<WeaponType, WeaponProgression> WeaponProgressionDictionary;

    /// Owned: its row needs one level, or its progress key holds 1 (shared with the `Katana` skin).
    static bool IsWeaponUnlocked(WeaponType weapon);
    /// The row's threshold; throws std::out_of_range for a weapon without a row.
    static int LevelAtWhichGive(WeaponType weapon);
    /// The first row, in table order, not yet owned; `Katana` when all are (there is no "none" weapon).
    static WeaponType NextWeaponToUnlock();
    /// The icon of the next weapon's row; null when the sprite is unknown.
    static std::shared_ptr<const engine::Sprite> NextWeaponImage();
    /// The stored "NextWeaponProgress", 0 when absent.
    static int NextWeaponProgress();

    /// On a won level outside bonus levels: counts the win, then unlocks the first locked
    /// weapon if the UI level reaches it.
    void TryUnlockNextWeapon();
    /// Stores ("NextWeaponProgress", read as 1 when absent) + 1.
    void UpdateNextWeaponProgress();
    /// Stores 1 under the weapon's key and restarts "NextWeaponProgress"; selects nothing.
    void UnlockWeapon(WeaponType weapon);
    /// Deletes the weapon's key and "NextWeaponProgress".
    void LockWeapon(WeaponType weapon);
    /// Maintenance: every row's weapon unlocked, in table order.
    void UnlockAllWeapons();
    /// Maintenance: every row's weapon locked.
    void ResetWeaponsProgress();

    /// Builds the dictionary, then subscribes to `OnWinLevel` for the component's life.
    void Awake() override;

private:
    static WeaponProgress& Self();  // the scene's instance, dictionary built; throws when absent
    void BuildDictionary();
    const std::vector<WeaponProgression>* Rows() const;

    bool built_ = false;
    engine::Subscription onWinLevel;
};

}  // namespace game
