/*
 * Picks a decoration for the level when the scene starts and closes the level when the player
 * first touches the trigger. The choice depends only on the stored level index and the number of
 * decorations. Closing takes one of two paths: UI level 1 is paid here and goes on through the
 * rate-app event, while other levels request an interstitial and win from its callback. Both paths
 * reach the rest of the game through the Observer hub and tolerate its absence.
 */
#include "flow/finish.h"

#include <fmt/format.h>

#include "core/observer.h"
#include "platform/log/log.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"

namespace game {

void Finish::Start() {
    const int count = int(_dectorationModels.size());
    if (count == 0) return;
    // With 4 decorations, level 6 gives 6 % 4 = 2; a stored -1 gives -1 % 4 = -1, then (-1 + 4) %
    // 4 = 3.
    const int level = Prefs::Store().GetInt(GameConstants::PrefsCurrentScene, 0);
    // A negative index in a damaged save still picks a decoration.
    SetDecorationModel(((level % count) + count) % count);
}

void Finish::SetDecorationModel(int index) {
    for (const auto& model : _dectorationModels)
        if (engine::GameObject* object = model.Get()) object->SetActive(false);
    // Reset before the checks, so both early returns leave -1 with everything hidden.
    shownDecoration = -1;
    if (index < 0 || index >= int(_dectorationModels.size())) {
        engine::Log::Error(fmt::format("Finish '{}': no decoration {} among {}", gameObject().name, index,
                                       _dectorationModels.size()));
        return;
    }
    engine::GameObject* shown = _dectorationModels[std::size_t(index)].Get();
    if (!shown) {
        engine::Log::Error(fmt::format("Finish '{}': decoration {} is missing", gameObject().name, index));
        return;
    }
    shown->SetActive(true);
    shownDecoration = index;
}

void Finish::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // Paid and closed once, whichever of the player's colliders arrives first.
    if (reached) return;
    // Set before the closing calls, so a trigger raised during them changes nothing.
    reached = true;
    if (PlayerProgress::CurrentUILevel() == 1)
        CloseFirstLevel();
    else
        CloseThroughInterstitial();
}

void Finish::CloseFirstLevel() {
    PlayerProgress::GetRewardForCurrentLevel(1);
    if (Observer* hub = Observer::Instance()) hub->OnShowRateAppWindow.Raise();
}

void Finish::CloseThroughInterstitial() {
    // The ad manager outlives the scene; the continuation reaches this
    // scene's hub only while it exists.
    engine::Handle<Observer> hub(Observer::Instance());
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        if (Observer* level = hub.Get()) level->CallOnWinLevel(kWinDelay);
        return;
    }
    // Subscribed before the request, so an answer raised inside ShowInterstitialAd is heard too.
    ads->onInterAdShowedOrFailed.AddForever([hub] {
        if (Observer* level = hub.Get()) level->CallOnWinLevel(kWinDelay);
    });
    ads->ShowInterstitialAd();
}

}  // namespace game
