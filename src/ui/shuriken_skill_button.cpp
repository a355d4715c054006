/*
 * Turns a press of the skill button into a list of aim points for the hub or, with no uses left,
 * into a request for a rewarded ad. Start subscribes to the hub and the button and loads the
 * stored uses; UpdateEnemies then keeps the enemies of the latest waypoint, which OnSkillBtn
 * filters at each press. Every change of the count goes through SetSkillUsesLeft, which keeps the
 * member, the stored preference and the visuals in step.
 */
#include "ui/shuriken_skill_button.h"

#include <algorithm>
#include <vector>

#include "core/observer.h"
#include "enemies/enemy.h"
#include "flow/control_point.h"
#include "platform/physics/capsule_collider.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/bonus_level_check.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"
#include "ui/fixed_text.h"
#include "ui/shown.h"

namespace game {
namespace {

// A floor for the reserved room: a scene with 5 enemies still reserves 16, one with 40 reserves
// 40.
constexpr std::size_t kEnemiesReserved = 16;  // a busy waypoint

}  // namespace

void ShurikenSkillButton::Awake() {
    // No waypoint holds more enemies than the scene: room for all of them now,
    // so a waypoint's start and a throw at its enemies never allocate.
    std::vector<Enemy*> enemies;
    world().FindObjectsOfType(enemies, true);
    const std::size_t room = std::max(kEnemiesReserved, enemies.size());
    enemiesOnPoint.reserve(room);
    targets_.reserve(room);
}

void ShurikenSkillButton::Start() {
    Observer* hub = Observer::Instance();
    if (hub) onPointStarted_ = hub->OnPointStarted.Add([this](ControlPoint& point) { UpdateEnemies(point); });
    if (engine::Button* button = shurikenBtn.Get()) onClick_ = button->onClick.Add([this] { OnSkillBtn(); });
    // The loaded count takes the same path as a later change, so a stored 0 brings up the ad offer
    // as soon as the scene starts.
    SetSkillUsesLeft(
        Prefs::Store().GetInt(GameConstants::PrefsCurrentShurikenUses, GameConstants::MaxShurikenSkillUses));
    if (hub) onHideButton_ = hub->HideShurikenSkillButton.Add([this] { HideButton(); });
    if (BonusLevelCheck::IsOnBonusLevel()) HideButton();
}

// The count is stored before the visuals change, so it is saved whichever branch returns. The
// value is not clamped; zero and below both lead to the ad offer.
void ShurikenSkillButton::SetSkillUsesLeft(int uses) {
    skillUsesLeft = uses;
    Prefs::Store().SetInt(GameConstants::PrefsCurrentShurikenUses, uses);
    if (uses > 0) {
        if (engine::Text* counter = usesCounterText.Get()) WriteFixedText(*counter, "{0}", uses);
        SetShown(rewardedImage.Get(), false);
        SetShown(ObjectOf(usesCounterText), true);
        return;
    }
    SetShown(rewardedImage.Get(), true);
    SetShown(ObjectOf(usesCounterText), false);
    const ADManager* ads = ADManager::Instance();
    if (ads && ads->IsRewardedReady()) {
        SetInteractable(true);
        return;
    }
    // With no ad ready the button is locked, and the routine unlocks it once one is.
    SetInteractable(false);
    StopRoutine(waitingForAd_);  // one wait at a time
    waitingForAd_ = StartRoutine(WaitForRewardedAd());
}

// Looks the manager up again on each round, so one that appears later is found; a null manager
// counts as no ad. The first check comes a full period after the start, since the caller has just
// checked.
engine::Routine ShurikenSkillButton::WaitForRewardedAd() {
    for (;;) {
        co_await engine::WaitRealSeconds(kAdCheckPeriod);
        const ADManager* ads = ADManager::Instance();
        if (ads && ads->IsRewardedReady()) break;
    }
    SetInteractable(true);
}

void ShurikenSkillButton::SetInteractable(bool interactable) {
    if (engine::Button* button = shurikenBtn.Get()) button->interactable = interactable;
}

void ShurikenSkillButton::OnSkillBtn() {
    if (skillUsesLeft <= 0) {
        ADManager* ads = ADManager::Instance();
        if (!ads) return;
        // The ad manager outlives the scene: the grant reaches this button only while it exists.
        engine::Handle<ShurikenSkillButton> self(this);
        // The grant handler is added before the ad is requested, so it is already in place however
        // soon the reward comes.
        ads->onRewardedAdRewarded.AddForever([self] {
            if (ShurikenSkillButton* button = self.Get()) button->RestockShurikens();
        });
        ads->ShowRewardedAd(RewardedAdPlacement::ShurikenSkillButton_RestockShurikens);
        return;
    }
    // Clearing keeps the vector's capacity, so the room reserved in Awake serves each press.
    targets_.clear();
    for (const auto& handle : enemiesOnPoint) {
        const Enemy* enemy = handle.Get();
        const EnemyHealth* health = enemy ? enemy->EnemyHealth() : nullptr;
        // The list is taken when the waypoint starts, so by now it may hold enemies that are gone
        // or dead; both are skipped here.
        if (!health || !(health->CurrentHealth > 0)) continue;
        const auto* body = enemy->GetComponent<engine::CapsuleCollider>();
        if (!body) continue;
        // A body centred at (2, 1, 5) gives the aim point (2, 2, 5).
        targets_.push_back(body->bounds().Center() + glm::vec3(0, kTargetRaise, 0));
    }
    // A press with nobody to hit returns before a use is spent. This also covers a press before
    // the first waypoint, when the list is still empty.
    if (targets_.empty()) return;
    SetSkillUsesLeft(skillUsesLeft - 1);
    if (Observer* hub = Observer::Instance()) hub->OnShurikenSkill.Raise(targets_);
}

void ShurikenSkillButton::RestockShurikens() { SetSkillUsesLeft(GameConstants::MaxShurikenSkillUses); }

void ShurikenSkillButton::UpdateEnemies(ControlPoint& point) { enemiesOnPoint = point.AllEnemies; }

void ShurikenSkillButton::HideButton() {
    if (engine::Button* button = shurikenBtn.Get()) button->gameObject().SetActive(false);
}

}  // namespace game
