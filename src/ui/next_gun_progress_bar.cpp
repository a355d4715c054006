#include "ui/next_gun_progress_bar.h"

#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "progression/player_progress.h"

namespace game {

void NextGunProgressBar::Initialize() {
    const SwordSkin next = PlayerProgress::NextSkinToUnlock();
    if (next == SwordSkin::None) {
        gameObject().SetActive(false);
        return;
    }
    if (engine::Image* icon = nextGunIcon.Get()) icon->sprite = PlayerProgress::NextSkinImage();
    int levels = PlayerProgress::NecessaryLevelsToGetSkin(next);
    // The threshold of the skin one below in the enumeration, not in the table.
    if (int(next) > 0) levels -= PlayerProgress::NecessaryLevelsToGetSkin(SwordSkin(int(next) - 1));
    levelsCountToGetNextSkin = levels;
    Initialize(0.f, float(levels), float(PlayerProgress::NextSkinProgress()));
}

void NextGunProgressBar::UpdateProgress() {
    if (PlayerProgress::NextSkinToUnlock() == SwordSkin::None) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(UpdateAfterDelay());
}

engine::Routine NextGunProgressBar::UpdateAfterDelay() {
    co_await engine::WaitSeconds(kUpdateDelay);
    const int progress = PlayerProgress::NextSkinProgress();
    // 0 means a skin was unlocked by this win: the bar shows it full.
    UpdateCurrentProgress(float(progress == 0 ? levelsCountToGetNextSkin : progress));
}

}  // namespace game
