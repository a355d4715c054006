#include "flow/bonus_level_loader.h"

#include <fmt/format.h>

#include "core/observer.h"
#include "flow/level_manager.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/bonus_level_check.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

namespace {
// The progress store and the weapon unlocks ask whether this is a bonus level
// through progression's check, which cannot see this class. Installed while
// the program starts: every program that can hold a loader links this file.
[[maybe_unused]] const bool bonusLevelCheckInstalled =
    (BonusLevelCheck::Install(&BonusLevelLoader::IsOnBonusLevel), true);
}  // namespace

bool BonusLevelLoader::IsOnBonusLevel() {
    // A scene without bonus levels (a test arena) needs no loader: it is simply not one.
    const BonusLevelLoader* loader = InstanceIfAny();
    return loader && loader->IsActiveSceneBonus();
}

bool BonusLevelLoader::IsActiveSceneBonus() const {
    const std::string& active = world().activeScene().name();
    for (const BonusLevel& level : bonusLevels)
        if (level.sceneName == active) return true;
    return false;
}

void BonusLevelLoader::LoadBonusLevel() {
    if (nextLevelIndex < 0 || nextLevelIndex >= int(bonusLevels.size())) {
        engine::Log::Error(fmt::format("BonusLevelLoader on '{}': bonus level {} is outside the list of {}",
                                       gameObject().name, nextLevelIndex, bonusLevels.size()));
        nextLevelIndex = 0;
        if (bonusLevels.empty()) return;
    }
    world().sceneManager().LoadScene(bonusLevels[std::size_t(nextLevelIndex)].sceneName);
    UpdateLevelIndex();
}

void BonusLevelLoader::UpdateLevelIndex() {
    nextLevelIndex = nextLevelIndex + 1 >= maxLevelCount ? 0 : nextLevelIndex + 1;
    Prefs::Store().SetInt(GameConstants::PrefsNextBonusLevel, nextLevelIndex);
}

std::shared_ptr<const engine::Sprite> BonusLevelLoader::NextLevelIcon() const {
    if (nextLevelIndex < 0 || nextLevelIndex >= int(bonusLevels.size())) return nullptr;
    return engine::SpriteLibrary::Instance().Find(bonusLevels[std::size_t(nextLevelIndex)].levelIcon);
}

void BonusLevelLoader::LoadStoredLevel() {
    if (!levelManager) {
        engine::Log::Error(fmt::format("BonusLevelLoader on '{}' has no level manager", gameObject().name));
        return;
    }
    const std::string name = levelManager->NextSceneName();
    if (!name.empty()) world().sceneManager().LoadScene(name);
}

void BonusLevelLoader::OnEnable() {
    maxLevelCount = int(bonusLevels.size());
    nextLevelIndex = Prefs::Store().GetInt(GameConstants::PrefsNextBonusLevel, 0);
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onRestartScene = hub->OnRestartScene.Add([this] { LoadStoredLevel(); });
    onLoadNextScene = hub->OnLoadNextScene.Add([this] { LoadStoredLevel(); });
}

void BonusLevelLoader::OnDisable() {
    onRestartScene.Reset();
    onLoadNextScene.Reset();
}

}  // namespace game
