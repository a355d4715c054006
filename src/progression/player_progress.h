#pragma once
// The player's progress between levels: the level number shown to the player
// (the UI level), chest keys, sword-skin unlocks and the coin reward of the
// level being played. The state lives in the save, so nearly every operation
// is static; the one instance of a level scene holds the progression tables
// and the level's caches (its enemies, the treasure chests opened).

#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "core/sword_skin.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/sprite.h"
#include "progression/game_constants.h"
#include "progression/progression_data.h"

namespace game {

class PlayerProgress : public Singleton<PlayerProgress> {
    ENGINE_COMPONENT(PlayerProgress)
public:
    static constexpr int MaxChestKeys = GameConstants::MaxChestKeys;  ///< keys held at most

    std::shared_ptr<game::ProgressionData> progressionData;         ///< the balance tables (set in the scene)
    std::map<SwordSkin, SwordSkinProgression> progressionSkinData;  ///< skin rows by skin, built at creation
    int treasureChestsReward = 0;  ///< coins of treasure chests opened in this level

    /// The balance tables; null when the scene gave none.
    const game::ProgressionData* ProgressionData() const { return progressionData.get(); }

    // Static queries over the save.
    /// The stored "currentUILevel", 1 when absent.
    static int CurrentUILevel();
    /// The stored key count, 0 when absent.
    static int ChestKeysCount();
    /// Coins of this level before any multiplier: every enemy cached at creation, defeated
    /// or not, with the money-bonus upgrade added per enemy, plus the treasure chests' coins.
    static int RewardForCurrentLevel();
    /// Pays `multiplier` × the level's reward in one `IncreaseMoney`.
    static void GetRewardForCurrentLevel(int multiplier);
    /// Every enemy active in the scene when the cache was filled (at creation), as the
    /// components carrying their kill reward.
    static const std::vector<engine::Handle<engine::Component>>& GetCurrentLevelEnemies();
    /// Owned: needs one level (or is the crafted sword), or its progress key holds 1.
    static bool IsSkinUnlocked(SwordSkin skin);
    /// 1 for `CustomKatana`, else the row's threshold; throws std::out_of_range for a skin without a row.
    static int NecessaryLevelsToGetSkin(SwordSkin skin);
    /// The first row, in table order, not yet owned; `None` when all are.
    static SwordSkin NextSkinToUnlock();
    /// The icon of the next skin's row; null when none is left or the sprite is unknown.
    static std::shared_ptr<const engine::Sprite> NextSkinImage();
    /// The stored "NextSkinProgress", 0 when absent (levels won since the last unlock).
    static int NextSkinProgress();

    // Instance operations.
    /// ±1 clamped to 0..3, stored, and `OnChestKeyCountChanged` raised even when clamped.
    void IncreaseChestKeysCount();
    void DecreaseChestKeysCount();
    /// Adds a treasure chest's coins to this level's reward.
    void UpdateTreasureReward(int reward);
    /// Stores the UI level + 1 (on every move to the next normal level).
    void UpdateCurrentUILevel();
    /// On a won level: counts the win, then unlocks the first locked skin if the UI level reaches it.
    void TryUnlockNextSkin();
    /// Stores ("NextSkinProgress", read as 1 when absent) + 1.
    void UpdateNextSkinProgress();
    /// Marks `skin` owned, restarts the next-skin progress and makes it the skin in use.
    void UnlockSkin(SwordSkin skin);
    /// Deletes the skin's progress key and the selected skin.
    void LockSkin(SwordSkin skin);

    // Maintenance (developer tools; no game logic calls them).
    void ResetUpgrades();        ///< all three upgrade levels to 0
    void IncreaseHealth();       ///< PlayerHealth upgrade level + 1
    void GetAllChestKeys();      ///< 3 keys, not announced
    void ResetChestKeysCount();  ///< 0 keys, not announced
    void UnlockAllGuns();        ///< every skin row unlocked, in table order
    void ResetGunsProgress();    ///< every skin row locked
    void UnlockNextSkin();       ///< unlocks `NextSkinToUnlock()`

    /// Fills the enemy cache, then builds the skin rows by skin.
    void Awake() override;
    /// Subscribes to the hub; the win and next-level handlers only outside bonus levels.
    void OnEnable() override;
    void OnDisable() override;

private:
    void CacheLevelEnemies();
    void BuildSkinData();
    void ChangeChestKeys(int delta);
    static PlayerProgress& Tables();  // the scene's instance; throws when there is none

    std::vector<engine::Handle<engine::Component>> currentLevelEnemies;
    int cachedEnemyRewards = 0;  // read when cached: a sliced enemy's pieces still count
    bool enemiesCached = false;
    engine::Subscription onChestKeyReceived, onChestKeyUsed, onTreasureChestReceived;
    engine::Subscription onWinLevel, onLoadNextScene;
};

}  // namespace game
