/*
 * Decides which weapons are owned from two sources: the threshold in the weapon table and a flag
 * per weapon in the preference store. Static queries that need the table go through Self, which
 * finds the scene's instance and fills the row map if that has not happened yet. A won level runs
 * TryUnlockNextWeapon, which counts the win and unlocks at most one weapon. Anything that depends
 * on unlock order walks the table itself, because the map is sorted by weapon and not by row.
 */
#include "progression/weapon_progress.h"

#include <fmt/format.h>
#include <stdexcept>

#include "core/observer.h"
#include "platform/log/log.h"
#include "progression/bonus_level_check.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"

namespace game {

WeaponProgress& WeaponProgress::Self() {
    WeaponProgress* instance = Instance();
    if (!instance) throw std::runtime_error("the weapon table needs a WeaponProgress in the scene");
    if (!instance->built_) instance->BuildDictionary();
    return *instance;
}

const std::vector<WeaponProgression>* WeaponProgress::Rows() const {
    PlayerProgress* progress = PlayerProgress::Instance();
    const ProgressionData* data = progress ? progress->ProgressionData() : nullptr;
    return data ? &data->weaponProgression : nullptr;
}

void WeaponProgress::BuildDictionary() {
    WeaponProgressionDictionary.clear();
    // Set before the rows are checked, so that without data later queries do not rebuild and log
    // again; the map then stays empty and LevelAtWhichGive throws for every weapon.
    built_ = true;
    const auto* rows = Rows();
    if (!rows) {
        engine::Log::Error("WeaponProgress: the scene's PlayerProgress has no progression data");
        return;
    }
    for (const auto& row : *rows)
        if (!WeaponProgressionDictionary.emplace(row.weaponToGet, row).second)
            engine::Log::Error(
                fmt::format("progression data: weapon {} is listed twice; the first row is used",
                            ToString(row.weaponToGet)));
}

int WeaponProgress::LevelAtWhichGive(WeaponType weapon) {
    const auto& rows = Self().WeaponProgressionDictionary;
    const auto row = rows.find(weapon);
    if (row == rows.end()) throw std::out_of_range("no weapon row for " + ToString(weapon));
    return row->second.giveAtLevel;
}

bool WeaponProgress::IsWeaponUnlocked(WeaponType weapon) {
    // A threshold of 1 needs no stored flag, so such a weapon stays owned even after LockWeapon.
    if (LevelAtWhichGive(weapon) == 1) return true;
    return GameConstants::StoredUnlockFlag.For(GameConstants::WeaponProgressKey(weapon)).Read() == 1;
}

WeaponType WeaponProgress::NextWeaponToUnlock() {
    if (const auto* rows = Self().Rows())
        for (const auto& row : *rows)
            if (!IsWeaponUnlocked(row.weaponToGet)) return row.weaponToGet;
    return WeaponType::Katana;
}

std::shared_ptr<const engine::Sprite> WeaponProgress::NextWeaponImage() {
    const auto& rows = Self().WeaponProgressionDictionary;
    const auto row = rows.find(NextWeaponToUnlock());
    // Once all weapons are owned the lookup is for Katana, so its icon is returned if the table
    // has a row for it.
    return row == rows.end() ? nullptr : engine::SpriteLibrary::Instance().Find(row->second.icon);
}

int WeaponProgress::NextWeaponProgress() { return GameConstants::StoredNextWeaponProgress.Read(); }

void WeaponProgress::TryUnlockNextWeapon() {
    if (BonusLevelCheck::IsOnBonusLevel()) return;
    // Counted before the unlock, because UnlockWeapon sets the counter back to 0; the other way
    // round, progress towards the following weapon would start at 1.
    UpdateNextWeaponProgress();
    const auto* rows = Rows();
    if (!rows) return;
    for (const auto& row : *rows) {
        if (IsWeaponUnlocked(row.weaponToGet)) continue;
        // The test looks one level ahead: with giveAtLevel 5, a UI level of 4 gives 4 + 1 >= 5 and
        // unlocks, while 3 does not.
        if (PlayerProgress::CurrentUILevel() + 1 >= row.giveAtLevel) UnlockWeapon(row.weaponToGet);
        // Stops at the first locked row whether or not it was reached, so a later row with a lower
        // threshold still waits its turn.
        return;
    }
}

void WeaponProgress::UpdateNextWeaponProgress() {
    // With no key stored, the first win writes 1 + 1 = 2; after an unlock the key holds 0, so the
    // next win writes 1.
    Prefs::Store().SetInt(GameConstants::PrefsNextWeaponProgress,
                          GameConstants::StoredNextWeaponProgress.Defaulting(1).Read() + 1);
}

void WeaponProgress::UnlockWeapon(WeaponType weapon) {
    auto& store = Prefs::Store();
    store.SetInt(GameConstants::WeaponProgressKey(weapon), 1);
    store.SetInt(GameConstants::PrefsNextWeaponProgress, 0);
}

void WeaponProgress::LockWeapon(WeaponType weapon) {
    auto& store = Prefs::Store();
    store.DeleteKey(GameConstants::WeaponProgressKey(weapon));
    store.DeleteKey(GameConstants::PrefsNextWeaponProgress);
}

void WeaponProgress::UnlockAllWeapons() {
    if (const auto* rows = Rows())
        for (const auto& row : *rows) UnlockWeapon(row.weaponToGet);
}

void WeaponProgress::ResetWeaponsProgress() {
    if (const auto* rows = Rows())
        for (const auto& row : *rows) LockWeapon(row.weaponToGet);
}

void WeaponProgress::Awake() {
    BuildDictionary();
    if (Observer* hub = Observer::Instance())
        onWinLevel = hub->OnWinLevel.Add([this] { TryUnlockNextWeapon(); });
}

}  // namespace game
