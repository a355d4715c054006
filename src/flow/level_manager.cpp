/*
 * Moves the game through its list of levels, with the index in the save as the source of truth and
 * `currentSceneIndex` as its working copy. A next-level request from the Observer hub re-reads the
 * index, steps on in list order, may replace the result with a random pick, stores it and then
 * loads the scene. A second stored value, the circle-passed flag, is set at the first wrap and
 * changes how later levels are chosen. Start brings the active scene into line with the save.
 */
#include "flow/level_manager.h"

#include <fmt/format.h>

#include "core/observer.h"
#include "core/random.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

namespace {
// Kept in the save, so the first wrap still counts after a relaunch; an absent flag reads as not
// passed.
bool CirclePassed() { return Prefs::Store().GetInt(GameConstants::PrefsIsLevelCirclePassed, 0) == 1; }
}  // namespace

int LevelManager::GetCurrentSceneIndex() {
    currentSceneIndex = Prefs::Store().GetInt(GameConstants::PrefsCurrentScene, 0);
    return currentSceneIndex;
}

// Callers must rule out an empty list first, because the fallback 0 is out of range there too.
int LevelManager::ValidIndex(int index) {
    if (index >= 0 && index < int(playableLevels.size())) return index;
    engine::Log::Error(
        fmt::format("LevelManager on '{}': level index {} is outside the level list of {}; "
                    "playing the first level",
                    gameObject().name, index, playableLevels.size()));
    return 0;
}

std::string LevelManager::NextSceneName() {
    if (playableLevels.empty()) {
        engine::Log::Error(fmt::format("LevelManager on '{}' has no playable levels", gameObject().name));
        return {};
    }
    return playableLevels[std::size_t(ValidIndex(GetCurrentSceneIndex()))].sceneName;
}

void LevelManager::LoadNextScene() {
    // Stores the new index before the load, so the Start of the manager in the next scene finds
    // the matching level and does not load again.
    UpdateCurrentScene();
    if (playableLevels.empty()) return;
    world().sceneManager().LoadScene(playableLevels[std::size_t(ValidIndex(currentSceneIndex))].sceneName);
}

void LevelManager::UpdateCurrentScene() {
    GetCurrentSceneIndex();  // step on from the stored level, whatever the field was left at
    UpdateSceneIndexAsLinear();
    TryRandomizeSceneIndex();
    Prefs::Store().SetInt(GameConstants::PrefsCurrentScene, currentSceneIndex);
    engine::Log::Info(fmt::format("<color=red> Saved current scene prefs as currentSceneIndex=={0} </color>",
                                  currentSceneIndex));
}

void LevelManager::UpdateSceneIndexAsLinear() {
    if (maxLevelCount <= 0) {
        currentSceneIndex = 0;
        return;
    }
    const int finished = currentSceneIndex;
    // With 4 levels and level 3 finished, the index goes to 4, wraps to 0 and sets the flag; if
    // level 0 is not repeatable, level 1 is tried next.
    for (int tried = 1;; ++tried) {
        ++currentSceneIndex;
        if (currentSceneIndex >= maxLevelCount) {
            currentSceneIndex = 0;
            Prefs::Store().SetInt(GameConstants::PrefsIsLevelCirclePassed, 1);
        }
        // Before the first wrap `repeatable` is ignored, so each level gets its first turn.
        if (!CirclePassed() || playableLevels[std::size_t(currentSceneIndex)].repeatable) return;
        if (tried >= maxLevelCount) break;
    }
    // A whole pass found no repeatable level: rather than search for ever, the list
    // plays on in its order, as it did before the wrap.
    currentSceneIndex = (finished + 1) % maxLevelCount;
    engine::Log::Warning(
        fmt::format("LevelManager on '{}': no level of the list is repeatable; "
                    "playing level {} again",
                    gameObject().name, currentSceneIndex));
}

// Runs after the linear step, which may just have set the flag: in RandomAfterLinear mode the wrap
// itself already leads to a random level.
void LevelManager::TryRandomizeSceneIndex() {
    const bool random = scenesLoadType == ScenesLoadType::Random ||
                        (scenesLoadType == ScenesLoadType::RandomAfterLinear && CirclePassed());
    if (random) currentSceneIndex = RandomNotThisScene();
}

// Below three entries the answer is always 0. From three on, the loop rejects at most one value,
// so others remain to end it.
int LevelManager::RandomNotThisScene() {
    if (maxLevelCount < 3) {
        currentSceneIndex = 0;
        return 0;
    }
    // Compared with the active scene's build position, not its place in the level list.
    const int activeBuildIndex = world().activeScene().buildIndex();
    do {
        currentSceneIndex = Random::Range(0, maxLevelCount);
    } while (currentSceneIndex == activeBuildIndex);
    return currentSceneIndex;
}

void LevelManager::RestartScene() {
    engine::SceneManager& scenes = world().sceneManager();
    scenes.LoadScene(world().activeScene().buildIndex());
}

// With 5 levels, UI level 7 gives 7 % 5 = 2. An empty list gives 0, so the result alone does not
// prove that an entry exists.
int LevelManager::GetSceneIndexFromUILevel(int uiLevel) const {
    if (uiLevel < 0) return -1;
    const int length = int(playableLevels.size());
    return length == 0 ? 0 : uiLevel % length;
}

// The launch count is not among these keys and survives.
void LevelManager::CleanPrefs() {
    auto& store = Prefs::Store();
    for (std::string_view key :
         {GameConstants::PrefsCurrentScene, GameConstants::PrefsCurrentUILevel,
          GameConstants::PrefsIsLevelCirclePassed, GameConstants::PrefsIsTutorialPassed,
          GameConstants::PrefsIsPlayerRatedApp, GameConstants::PrefsCurrentPaletteIndex,
          GameConstants::PrefsNextPaletteProgress})
        store.DeleteKey(key);
}

void LevelManager::SetCurrentScene() {
    auto& store = Prefs::Store();
    store.SetInt(GameConstants::PrefsCurrentScene, currentSceneIndex);
    store.SetInt(GameConstants::PrefsCurrentUILevel, currentSceneIndex);
}

// The length is taken even without a hub, as the index steps depend on it; entries added later
// count from the next activation.
void LevelManager::OnEnable() {
    maxLevelCount = int(playableLevels.size());
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onLoadNextScene = hub->OnLoadNextScene.Add([this] { LoadNextScene(); });
    onRestartScene = hub->OnRestartScene.Add([this] { RestartScene(); });
}

// The callbacks capture `this`, so the subscriptions must not outlast the active component.
void LevelManager::OnDisable() {
    onLoadNextScene.Reset();
    onRestartScene.Reset();
}

void LevelManager::Start() {
    if (playableLevels.empty()) return;
    const std::string& stored = playableLevels[std::size_t(ValidIndex(GetCurrentSceneIndex()))].sceneName;
    if (world().activeScene().name() != stored) world().sceneManager().LoadScene(stored);
}

}  // namespace game
