/*
 * Keeps the save in step with the level being played: chest keys, UI level and skin unlocks go to
 * the preference store, while the level's coins are gathered in the scene's instance. `Awake`
 * records the active enemies and indexes the skin rows; `OnEnable` ties the operations to the
 * `Observer` events. A win goes to `TryUnlockNextSkin`, and loading the next scene raises the UI
 * level. Static queries that need tables or caches go through `Tables`, so they require an
 * instance, and looking up a skin's row requires `Awake` to have run.
 */
#include "progression/player_progress.h"

#include <fmt/format.h>
#include <algorithm>
#include <stdexcept>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/bonus_level_check.h"
#include "progression/game_constants.h"
#include "progression/kill_reward.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"

namespace game {

namespace {

// Active itself and under active parents. While a scene activates root by root, objects of
// later roots are not active in the hierarchy yet, so that flag alone would miss them.
bool ActiveInScene(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

}  // namespace

// The enemy list and the level reward come through here too, so they also throw in a scene without
// an instance.
PlayerProgress& PlayerProgress::Tables() {
    PlayerProgress* instance = Instance();
    if (!instance) throw std::runtime_error("the skin tables need a PlayerProgress in the scene");
    return *instance;
}

int PlayerProgress::CurrentUILevel() { return GameConstants::StoredUILevel.Read(); }

int PlayerProgress::ChestKeysCount() { return GameConstants::StoredChestKeys.Read(); }

int PlayerProgress::NextSkinProgress() { return GameConstants::StoredNextSkinProgress.Read(); }

void PlayerProgress::CacheLevelEnemies() {
    currentLevelEnemies.clear();
    cachedEnemyRewards = 0;
    std::vector<KillReward*> found;
    // Inactive objects are requested because enemies under later roots may not be active in the
    // hierarchy yet; `ActiveInScene` then drops those that are really switched off.
    world().activeScene().FindObjectsOfType(found, /*includeInactive=*/true);
    for (KillReward* enemy : found) {
        engine::Component& holder = enemy->RewardHolder();
        if (!ActiveInScene(holder.gameObject())) continue;
        currentLevelEnemies.emplace_back(&holder);
        cachedEnemyRewards += enemy->RewardForKill();
    }
    enemiesCached = true;
}

const std::vector<engine::Handle<engine::Component>>& PlayerProgress::GetCurrentLevelEnemies() {
    PlayerProgress& self = Tables();
    // Covers a caller that asks before this component's `Awake` has filled the cache.
    if (!self.enemiesCached) self.CacheLevelEnemies();
    return self.currentLevelEnemies;
}

int PlayerProgress::RewardForCurrentLevel() {
    PlayerProgress& self = Tables();
    // This call must come before `cachedEnemyRewards` is read, since it may be what fills it.
    const int enemies = int(GetCurrentLevelEnemies().size());
    // Without enemies the bonus is not looked up, so such a level needs no upgrade tables, whose
    // absence would throw.
    const int bonus = enemies > 0 ? GameConstants::MoneyBonus() : 0;
    // Enemies worth 10 and 20 with a bonus of 5 and chests worth 50 give 30 + 2 × 5 + 50 = 90.
    return self.cachedEnemyRewards + enemies * bonus + self.treasureChestsReward;
}

void PlayerProgress::GetRewardForCurrentLevel(int multiplier) {
    PlayerWallet::IncreaseMoney(multiplier * RewardForCurrentLevel());
}

int PlayerProgress::NecessaryLevelsToGetSkin(SwordSkin skin) {
    if (skin == SwordSkin::CustomKatana) return 1;
    const auto& rows = Tables().progressionSkinData;
    const auto row = rows.find(skin);
    if (row == rows.end()) throw std::out_of_range("no sword skin row for " + ToString(skin));
    return row->second.levelsToGetSkin;
}

bool PlayerProgress::IsSkinUnlocked(SwordSkin skin) {
    // A threshold of 1 means owned from the start, with no key in the save. A skin without a row
    // throws here rather than counting as locked.
    if (NecessaryLevelsToGetSkin(skin) == 1) return true;
    return GameConstants::StoredUnlockFlag.For(GameConstants::SkinProgressKey(skin)).Read() == 1;
}

SwordSkin PlayerProgress::NextSkinToUnlock() {
    const PlayerProgress& self = Tables();
    if (!self.progressionData) return SwordSkin::None;
    // Walks the table itself because `progressionSkinData` is a map and would yield the skins in
    // enum order.
    for (const auto& row : self.progressionData->swordSkinProgression)
        if (!IsSkinUnlocked(row.skinToGet)) return row.skinToGet;
    return SwordSkin::None;
}

std::shared_ptr<const engine::Sprite> PlayerProgress::NextSkinImage() {
    const SwordSkin next = NextSkinToUnlock();
    if (next == SwordSkin::None) return nullptr;
    // `at` finds the row: `NextSkinToUnlock` has just looked this skin up in the same map through
    // `IsSkinUnlocked`.
    return engine::SpriteLibrary::Instance().Find(Tables().progressionSkinData.at(next).icon);
}

void PlayerProgress::ChangeChestKeys(int delta) {
    const int count = std::clamp(ChestKeysCount() + delta, 0, MaxChestKeys);
    // Stored before the event is raised, so a listener that reads `ChestKeysCount` sees the new
    // number.
    Prefs::Store().SetInt(GameConstants::PrefsChestKeys, count);
    if (Observer* hub = Observer::Instance()) hub->OnChestKeyCountChanged.Raise();
}

void PlayerProgress::IncreaseChestKeysCount() { ChangeChestKeys(+1); }

void PlayerProgress::DecreaseChestKeysCount() { ChangeChestKeys(-1); }

void PlayerProgress::UpdateTreasureReward(int reward) { treasureChestsReward += reward; }

void PlayerProgress::UpdateCurrentUILevel() {
    Prefs::Store().SetInt(GameConstants::PrefsCurrentUILevel, CurrentUILevel() + 1);
}

void PlayerProgress::UpdateNextSkinProgress() {
    // Absent reads 1 here but 0 in NextSkinProgress(): the first win of a fresh game shows 2.
    Prefs::Store().SetInt(GameConstants::PrefsNextSkinProgress,
                          GameConstants::StoredNextSkinProgress.Defaulting(1).Read() + 1);
}

// The win is counted first because `UnlockSkin` sets that count back to 0; the other way round, a
// fresh unlock would start at 1. The UI level has yet to be raised by `UpdateCurrentUILevel`,
// hence the + 1: a skin with threshold 5 unlocks on winning level 4.
void PlayerProgress::TryUnlockNextSkin() {
    UpdateNextSkinProgress();
    if (!progressionData) return;
    for (const auto& row : progressionData->swordSkinProgression) {
        if (IsSkinUnlocked(row.skinToGet)) continue;
        // The UI level decides, not the progress count, and at most one skin per win.
        if (CurrentUILevel() + 1 >= row.levelsToGetSkin) UnlockSkin(row.skinToGet);
        return;
    }
}

void PlayerProgress::UnlockSkin(SwordSkin skin) {
    auto& store = Prefs::Store();
    store.SetInt(GameConstants::SkinProgressKey(skin), 1);
    // Writes 0 instead of deleting the key: an absent key counts as 1 in `UpdateNextSkinProgress`,
    // so the next win would store 2 rather than 1.
    store.SetInt(GameConstants::PrefsNextSkinProgress, 0);
    store.SetInt(GameConstants::PrefsLastSelectedSkin, int(skin));
}

void PlayerProgress::LockSkin(SwordSkin skin) {
    auto& store = Prefs::Store();
    store.DeleteKey(GameConstants::SkinProgressKey(skin));
    // Drops the selection whichever skin it named; it then reads as its default, 0.
    store.DeleteKey(GameConstants::PrefsLastSelectedSkin);
}

void PlayerProgress::ResetUpgrades() {
    for (UpgradeType upgrade : {UpgradeType::HealOnHit, UpgradeType::MoneyBonus, UpgradeType::PlayerHealth})
        GameConstants::SetUpgradeLevelOf(upgrade, 0);
}

void PlayerProgress::IncreaseHealth() {
    GameConstants::SetUpgradeLevelOf(UpgradeType::PlayerHealth,
                                     GameConstants::GetUpgradeLevelOf(UpgradeType::PlayerHealth) + 1);
}

void PlayerProgress::GetAllChestKeys() { Prefs::Store().SetInt(GameConstants::PrefsChestKeys, MaxChestKeys); }

void PlayerProgress::ResetChestKeysCount() { Prefs::Store().SetInt(GameConstants::PrefsChestKeys, 0); }

void PlayerProgress::UnlockAllGuns() {
    if (!progressionData) return;
    // Each unlock also selects its skin, so the last row's skin ends up in use.
    for (const auto& row : progressionData->swordSkinProgression) UnlockSkin(row.skinToGet);
}

void PlayerProgress::ResetGunsProgress() {
    if (!progressionData) return;
    // Skins with a threshold of 1 stay owned, since `IsSkinUnlocked` accepts them without reading
    // a key.
    for (const auto& row : progressionData->swordSkinProgression) LockSkin(row.skinToGet);
}

void PlayerProgress::UnlockNextSkin() { UnlockSkin(NextSkinToUnlock()); }

void PlayerProgress::BuildSkinData() {
    progressionSkinData.clear();
    if (!progressionData) {
        engine::Log::Error(fmt::format("PlayerProgress on '{}' has no progression data", gameObject().name));
        return;
    }
    for (const auto& row : progressionData->swordSkinProgression) {
        // The asset check reports duplicates at load; a table built in code keeps the first row.
        if (!progressionSkinData.emplace(row.skinToGet, row).second)
            engine::Log::Error(
                fmt::format("progression data: sword skin {} is listed twice; the first row is used",
                            ToString(row.skinToGet)));
    }
}

void PlayerProgress::Awake() {
    // Refills even if an earlier query already filled the cache; the clearing inside keeps enemies
    // from being counted twice.
    CacheLevelEnemies();
    BuildSkinData();
}

void PlayerProgress::OnEnable() {
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onChestKeyReceived = hub->OnChestKeyReceived.Add([this] { IncreaseChestKeysCount(); });
    onChestKeyUsed = hub->OnChestKeyUsed.Add([this] { DecreaseChestKeysCount(); });
    onTreasureChestReceived =
        hub->OnTreasureChestReceived.Add([this](int reward) { UpdateTreasureReward(reward); });
    if (BonusLevelCheck::IsOnBonusLevel()) return;  // a bonus level advances neither UI level nor skins
    onWinLevel = hub->OnWinLevel.Add([this] { TryUnlockNextSkin(); });
    onLoadNextScene = hub->OnLoadNextScene.Add([this] { UpdateCurrentUILevel(); });
}

// The handlers capture `this`, so the subscriptions must not outlive the component's active time.
void PlayerProgress::OnDisable() {
    onChestKeyReceived.Reset();
    onChestKeyUsed.Reset();
    onTreasureChestReceived.Reset();
    onWinLevel.Reset();
    onLoadNextScene.Reset();
}

}  // namespace game
