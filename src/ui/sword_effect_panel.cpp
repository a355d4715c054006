/*
 * Runs a paused offer at the start of a level: TryShowPanel opens it, GetReward asks for the ad,
 * Roulette picks an effect and Close ends it. The game stays paused from the offer until Close
 * relaunches it, so each way out of the flow has to reach Close.
 */
#include "ui/sword_effect_panel.h"

#include "core/observer.h"
#include "core/random.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "progression/player_progress.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_request.h"

namespace game {

// With a = 4 and d = 4, x = 8 gives b = 1 and matches, while x = 6 gives b = 0 and 4 is not 6. For
// x = 0, b is -1 and the sum fits, so the b >= 0 test is what rejects it.
bool SwordEffectPanel::IsMemberOfProgression(int a, int d, int x) {
    if (d == 0) return x == a;
    const int b = (x - a) / d;  // truncates towards zero
    return a + d * b == x && b >= 0;
}

bool SwordEffectPanel::OffersOn(int level) {
    return level >= kFirstLevel && !IsMemberOfProgression(4, 4, level);
}

int SwordEffectPanel::RouletteLanding(int start, int steps, int count) {
    // From icon 3, 4 steps over 5 icons land on 7 % 5 = 2. The guard avoids a division by zero.
    return count > 0 ? (start + steps) % count : 0;
}

void SwordEffectPanel::Awake() {
    if (Observer* hub = Observer::Instance()) onStartGame_ = hub->OnStartGame.Add([this] { TryShowPanel(); });
}

void SwordEffectPanel::TryShowPanel() {
    if (!RewardedReady() || !OffersOn(PlayerProgress::CurrentUILevel())) return;
    if (engine::GameObject* panel = container.Get()) panel->SetActive(true);
    if (RewardedPanel* offer = rewardedPanel.Get())
        offer->StartCount([this] { GetReward(); }, [this] { Close(); });
    if (Observer* hub = Observer::Instance()) hub->PauseGame();
}

void SwordEffectPanel::GetReward() {
    RequestRewarded(
        *this, RewardedAdPlacement::SwordEffectPanel_GetEffect,
        [](SwordEffectPanel& self) { self.StartRoutine(self.Roulette()); },
        [](SwordEffectPanel& self) { self.Close(); });
}

engine::Routine SwordEffectPanel::Roulette() {
    const int count = int(effectbuttons.size());
    // With no icons there is nothing to pick, but the game is paused, so the panel must still
    // close.
    if (count == 0) {
        Close();
        co_return;
    }
    int i = Random::Range(0, count);
    // The + 1 lets kMaxSteps itself come up. At 0.2 s a step, 6 to 11 steps take 1.2 to 2.2 s.
    const int steps = Random::Range(kMinSteps, kMaxSteps + 1);
    for (int step = 0; step < steps; ++step) {
        i = RouletteLanding(i, 1, count);
        UnselectAllButton();
        SelectButton(i);
        co_await engine::WaitRealSeconds(kStepSeconds);  // the game is paused
    }
    // The index doubles as the effect id, so the order of effectbuttons matters.
    if (Observer* hub = Observer::Instance()) hub->OnSuperpowerAdded(i);
    co_await engine::WaitRealSeconds(kShowPickSeconds);
    Close();
}

void SwordEffectPanel::Close() {
    if (Observer* hub = Observer::Instance()) hub->RelaunchGame();
    if (engine::GameObject* panel = container.Get()) panel->SetActive(false);
}

void SwordEffectPanel::SelectButton(int id) {
    if (id < 0 || id >= int(effectbuttons.size())) return;
    if (engine::Image* icon = effectbuttons[std::size_t(id)].Get()) icon->color = selectedColor;
}

void SwordEffectPanel::UnselectAllButton() {
    for (const auto& handle : effectbuttons)
        if (engine::Image* icon = handle.Get()) icon->color = engine::colors::white;
}

}  // namespace game
