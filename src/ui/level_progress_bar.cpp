/*
 * Turns enemy-defeated events into bar values. Awake resets the count and subscribes;
 * InitializeProgress fixes the range, and each counted event then sends the new total through
 * UpdateCurrentProgress. With 8 enemies, the third event sends 3, a progress of 0.375.
 */
#include "ui/level_progress_bar.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"
#include "progression/player_progress.h"
#include "ui/fixed_text.h"

namespace game {

void LevelProgressBar::Awake() {
    defeatedEnemiesCount = 0;
    if (engine::Text* text = levelNumber.Get())
        WriteFixedText(*text, "{0}", PlayerProgress::CurrentUILevel());
    if (Observer* hub = Observer::Instance())
        onEnemyDefeated_ = hub->OnEnemyDefeated.Add([this] { IncreaseProgress(); });
}

void LevelProgressBar::InitializeProgress(int enemiesCount) {
    initialData = {0.f, float(enemiesCount), 0.f};
    Initialize(initialData);
}

void LevelProgressBar::IncreaseProgress() {
    // Events that arrive while the bar is inactive are dropped, not caught up later.
    if (!gameObject().activeInHierarchy()) return;
    ++defeatedEnemiesCount;
    updateData.CurrentValue = float(defeatedEnemiesCount);
    UpdateCurrentProgress(updateData);
}

}  // namespace game
