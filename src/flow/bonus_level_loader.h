#pragma once
// The bonus levels offered between normal levels: loads the next one in turn,
// tells whether the active scene is one, and from a bonus level brings the
// player back to the stored normal level, which the bonus level did not advance.

#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "flow/bonus_level.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/sprite.h"

namespace game {

class LevelManager;

class BonusLevelLoader : public Singleton<BonusLevelLoader> {
    ENGINE_COMPONENT(BonusLevelLoader)
public:
    engine::Handle<LevelManager> levelManager;  ///< names the stored normal level (set in the scene)
    std::vector<BonusLevel> bonusLevels;        ///< the bonus levels in turn order (set in the scene)
    int nextLevelIndex = 0;                     ///< index of the bonus level offered next
    int maxLevelCount = 0;                      ///< entries of `bonusLevels`, taken on activation

    /// True when the scene's loader lists the active scene as a bonus level; false without a loader.
    static bool IsOnBonusLevel();
    /// True when the active scene's name is one of `bonusLevels`.
    bool IsActiveSceneBonus() const;
    /// Loads the bonus level at `nextLevelIndex`, then moves the index on.
    void LoadBonusLevel();
    /// `nextLevelIndex` + 1, or 0 past the end; stored under "nextBonusLevel".
    void UpdateLevelIndex();
    /// The offer's picture of the next bonus level; null when unknown.
    std::shared_ptr<const engine::Sprite> NextLevelIcon() const;

    /// Takes the list length and the stored index; next-level and restart requests
    /// both return to the stored normal level.
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadStoredLevel();

    engine::Subscription onRestartScene, onLoadNextScene;
};

}  // namespace game
