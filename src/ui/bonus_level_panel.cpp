/*
 * Decides once, at creation, whether to offer a bonus level, and runs that offer to its answer. A
 * passing check starts a routine that opens the window one frame later and hands two callbacks to
 * the countdown. One requests the ad, the other closes the window. Both answers store the current
 * UI level, which the next check reads back as the last answered level.
 */
#include "ui/bonus_level_panel.h"

#include <fmt/core.h>

#include "flow/bonus_level_loader.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_request.h"

namespace game {

bool BonusLevelPanel::OffersOn(int uiLevel, int lastAnsweredLevel) {
    // Level 7 gives 6 % 4 = 2 and is offered unless 7 is the stored answer; level 8 gives 3 and is
    // not.
    return (uiLevel - 1) % kLevelPeriod == 2 && uiLevel != lastAnsweredLevel;
}

void BonusLevelPanel::Awake() { TryShowPanel(); }

void BonusLevelPanel::TryShowPanel() {
    if (!RewardedReady()) return;
    const int level = PlayerProgress::CurrentUILevel();
    // Level 1 would fail OffersOn as well (0 % 4 is 0); returning here also skips the log line.
    if (level == 1 || BonusLevelLoader::IsOnBonusLevel()) return;
    const int last = GameConstants::StoredLastBonusPanelLevel.Read();
    const bool show = OffersOn(level, last);
    engine::Log::Info(fmt::format("last level showed panel = {0}. ", last) +
                      fmt::format("current = {0}. show condition = {1}", level, show));
    if (show) ShowPanel();
}

void BonusLevelPanel::ShowPanel() { StartRoutine(ShowNextFrame()); }

engine::Routine BonusLevelPanel::ShowNextFrame() {
    // The loader has its list and stored index once the scene's first frame has come.
    co_await engine::NextFrame();
    if (engine::Image* image = levelImage.Get()) {
        image->color = engine::colors::white;
        if (const BonusLevelLoader* loader = BonusLevelLoader::Instance())
            image->sprite = loader->NextLevelIcon();
    }
    if (engine::GameObject* window = container.Get()) window->SetActive(true);
    if (RewardedPanel* panel = rewardedPanel.Get()) {
        panel->ShowPanel();
        panel->StartCount([this] { TryLoadBonusLevel(); }, [this] { Close(); });
    }
}

void BonusLevelPanel::TryLoadBonusLevel() {
    RequestRewarded(
        *this, RewardedAdPlacement::BonusLevelPanel_StartLevel,
        [](BonusLevelPanel&) {
            // The paid path does not go through Close, so it records the level itself; otherwise
            // OffersOn would accept the same level again.
            Prefs::Store().SetInt(GameConstants::PrefsLastLevelShowedBonusLevelPanel,
                                  PlayerProgress::CurrentUILevel());
            if (BonusLevelLoader* loader = BonusLevelLoader::Instance()) loader->LoadBonusLevel();
        },
        [](BonusLevelPanel& self) { self.Close(); });
}

void BonusLevelPanel::Close() {
    Prefs::Store().SetInt(GameConstants::PrefsLastLevelShowedBonusLevelPanel,
                          PlayerProgress::CurrentUILevel());
    if (engine::GameObject* window = container.Get()) window->SetActive(false);
}

}  // namespace game
