#pragma once
// The ordered list of level scenes and the stored current level: which level
// comes next when one is finished (list order first, then by the order mode),
// restarting the current one, and keeping the scene on screen in step with the
// stored index. The number shown to the player is kept apart (the UI level).

#include <string>
#include <vector>

#include "flow/playable_level.h"
#include "flow/scenes_load_type.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace game {

class LevelManager : public engine::Component {
    ENGINE_COMPONENT(LevelManager)
public:
    ScenesLoadType scenesLoadType = ScenesLoadType::RandomAfterLinear;  ///< order mode (set in the scene)
    std::vector<PlayableLevel> playableLevels;  ///< the levels in play order (set in the scene)
    int currentSceneIndex = 0;                  ///< index into `playableLevels` of the current level
    int maxLevelCount = 0;                      ///< entries of `playableLevels`, taken on activation

    /// Reads the stored "currentLevel" (0 when absent) into `currentSceneIndex` and returns it.
    int GetCurrentSceneIndex();
    /// The scene name of the stored current level (already advanced by the finished level).
    /// A stored index outside the list is logged and reads as the first level.
    std::string NextSceneName();
    /// Advances the stored level, then loads its scene in place of the active one.
    void LoadNextScene();
    /// Chooses the next index (list order, then the order mode) and stores it.
    void UpdateCurrentScene();
    /// Reloads the active scene by its build position; the stored level stays.
    void RestartScene();
    /// `uiLevel` modulo the list length, −1 for a negative argument.
    int GetSceneIndexFromUILevel(int uiLevel) const;
    const std::vector<PlayableLevel>& PlayableLevels() const { return playableLevels; }
    /// Developer tool: deletes the level, palette, tutorial and rating keys.
    void CleanPrefs();
    /// Developer tool: stores `currentSceneIndex` as both the level and the UI level.
    void SetCurrentScene();

    /// Takes the list length and answers next-level and restart requests while active.
    void OnEnable() override;
    void OnDisable() override;
    /// Loads the stored level instead when the active scene is another one.
    void Start() override;

private:
    void UpdateSceneIndexAsLinear();
    void TryRandomizeSceneIndex();
    int RandomNotThisScene();
    int ValidIndex(int index);

    engine::Subscription onLoadNextScene, onRestartScene;
};

}  // namespace game
