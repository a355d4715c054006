/*
 * Gives each of the hub's events its first handler, which may log a line or set a flag, and
 * carries out the win, lose and pause calls. `IsGameLaunched` links the two halves: the default
 * handler of `OnStartGame` sets it, and whichever win or lose call gets through first clears it,
 * turning later ones away until the next start. The delayed forms wait in a routine and then pass
 * the same check. Pausing works apart from this, through the time scale and a flag of its own.
 */
#include "core/observer.h"

#include <fmt/format.h>

#include "core/fixed_text.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace game {

namespace {

// The default handlers hold no state: each is a plain function made once for
// the process and reused by every hub. Those that set a flag act on the hub
// the singleton lookup returns, which in every scene is the one they belong to.

void LogLine(const char* line) { engine::Log::Info(line); }

// With no hub to be found the flag is skipped, but the line is still logged.
void StartGameDefault() {
    if (Observer* hub = Observer::Instance()) hub->IsGameLaunched = true;
    LogLine("OnStartGame");
}
void LoseLevelDefault() { LogLine("OnLoseLevel"); }
void WinLevelDefault() { LogLine("OnWinLevel"); }
void LoadNextSceneDefault() { LogLine("OnLoadNextLevel"); }
void RestartSceneDefault() { LogLine("OnRestart"); }
void ShowRateAppWindowDefault() { LogLine("OnShowRateAppWindow"); }
void ShowInAppReviewDefault() { LogLine("OnShowInAppReview"); }
void ChangeWeaponDefault(WeaponType type) {
    // Weapons change mid-level: the line is made in place, not on the heap.
    engine::Log::Info(FixedText<64>("ChangeWeapon to {0}", ToString(type)).view());
}
void PointDefault(ControlPoint&) {}
void SwordHitDefault(glm::vec3) {}
void ShareDefault(float) {}
void ChestKeyReceivedDefault() { LogLine("OnChestKeyReceived"); }
void ChestKeyUsedDefault() { LogLine("OnChestKeyUsed"); }
void ChestKeyCountChangedDefault() { LogLine("OnChestKeyCountChanged"); }
void TreasureChestReceivedDefault(int) { LogLine("OnTreasureChestReceived"); }
void SuperpowerAddedDefault(int) {}
void EnteredRageModeDefault() { LogLine("OnPlayerEnteredRageMode"); }
void ExitedRageModeDefault() { LogLine("OnPlayerExitedRageMode"); }
// Shared by the events without arguments that need neither a log line nor a flag.
void Nothing() {}
void BarrelExplodedDefault() { LogLine("OnBarrelExploded"); }
void ShurikenSkillDefault(const std::vector<glm::vec3>&) {}
void EnteredSlowMoDefault() {
    if (Observer* hub = Observer::Instance()) hub->IsPlayerInSlowMo = true;
    LogLine("OnPlayerEnteredSlowMo");
}
void ExitedSlowMoDefault() {
    if (Observer* hub = Observer::Instance()) hub->IsPlayerInSlowMo = false;
    LogLine("OnPlayerExitedSlowMo");
}
void PlayerKilledDefault() {
    if (Observer* hub = Observer::Instance()) hub->IsPlayerKilled = true;
    LogLine("OnPlayerKilled");
}
// Undoes the flag of `PlayerKilledDefault`; the logged text differs from the event's name, which
// matters when searching a log.
void PlayerReanimateDefault() {
    if (Observer* hub = Observer::Instance()) hub->IsPlayerKilled = false;
    LogLine("OnFullPlayerRecovering");
}
void ChangeSwordSkinDefault(SwordSkin skin) {
    engine::Log::Info(fmt::format("ChangeSwordSkin {0}", ToString(skin)));
}

// Most of a scene's components subscribe to the hub, some of them in Start
// or when spawned mid-level: each event holds room for them from the outset.
constexpr std::size_t kSubscribersReserved = 32;

// `Args` is deduced from the event and from the handler, so their parameter lists must match
// exactly: an `Event<float>` takes `ShareDefault(float)`, while a handler taking `int` would not
// compile.
template <class... Args>
void Install(engine::Event<Args...>& event, void (*defaultHandler)(Args...)) {
    event.Reserve(kSubscribersReserved);
    event.AddForever(defaultHandler);
}

}  // namespace

Observer::Observer() { InstallDefaultHandlers(); }

// Only the base is copied from `other`. Events and flags are left out of the initialiser list, so
// they start from their own defaults and none of the template's subscribers come along.
Observer::Observer(const Observer& other) : Singleton<Observer>(other) { InstallDefaultHandlers(); }

// An event added to the class needs its line here too, or it starts with no handler and no
// reserved room.
void Observer::InstallDefaultHandlers() {
    Install(OnStartGame, StartGameDefault);
    Install(OnLoseLevel, LoseLevelDefault);
    Install(OnWinLevel, WinLevelDefault);
    Install(OnLoadNextScene, LoadNextSceneDefault);
    Install(OnRestartScene, RestartSceneDefault);
    Install(OnShowRateAppWindow, ShowRateAppWindowDefault);
    Install(OnShowInAppReview, ShowInAppReviewDefault);
    Install(ChangeWeapon, ChangeWeaponDefault);
    Install(OnPointStarted, PointDefault);
    Install(OnPointPassed, PointDefault);
    Install(OnSwordHit, SwordHitDefault);
    Install(OnPlayerDamaged, ShareDefault);
    Install(OnPlayerRecovering, ShareDefault);
    Install(OnPlayerHealed, ShareDefault);
    Install(OnChestKeyReceived, ChestKeyReceivedDefault);
    Install(OnChestKeyUsed, ChestKeyUsedDefault);
    Install(OnChestKeyCountChanged, ChestKeyCountChangedDefault);
    Install(OnTreasureChestReceived, TreasureChestReceivedDefault);
    Install(OnSuperpowerAdded, SuperpowerAddedDefault);
    Install(OnPlayerEnteredRageMode, EnteredRageModeDefault);
    Install(OnPlayerExitedRageMode, ExitedRageModeDefault);
    Install(OnShootingEnemiesLeft, Nothing);
    Install(OnShootinEnemiesDead, Nothing);
    Install(OnBarrelExploded, BarrelExplodedDefault);
    Install(OnShurikenSkill, ShurikenSkillDefault);
    Install(HideShurikenSkillButton, Nothing);
    Install(OnPlayerEnteredSlowMo, EnteredSlowMoDefault);
    Install(OnPlayerExitedSlowMo, ExitedSlowMoDefault);
    Install(OnPlayerKilled, PlayerKilledDefault);
    Install(OnPlayerReanimate, PlayerReanimateDefault);
    Install(ChangeSwordSkin, ChangeSwordSkinDefault);
    Install(OnEnemyDefeated, Nothing);
    Install(OnSwordCrafted, Nothing);
    Install(OnMoneyChanged, Nothing);
}

// The flag is cleared before the event is raised, so a subscriber that calls for a win or a loss
// from inside `OnWinLevel` is turned away instead of raising a second result.
void Observer::CallOnWinLevel() {
    if (!IsGameLaunched) return;
    IsGameLaunched = false;
    OnWinLevel();
}

void Observer::CallOnWinLevel(float delay) { StartRoutine(CallOnWinLevelAfter(delay)); }

void Observer::CallOnLoseLevel() {
    if (!IsGameLaunched) return;
    IsGameLaunched = false;
    OnLoseLevel();
}

void Observer::CallOnLoseLevel(float delay) { StartRoutine(CallOnLoseLevelAfter(delay)); }

engine::Routine Observer::CallOnWinLevelAfter(float delay) {
    // The launch check comes after the wait, not at the request. With a loss due in 2 s and a win
    // called after 1 s, the win clears the flag and the loss then does nothing, unless the game
    // was started again in between.
    co_await engine::WaitRealSeconds(delay);
    CallOnWinLevel();
}

engine::Routine Observer::CallOnLoseLevelAfter(float delay) {
    co_await engine::WaitRealSeconds(delay);
    CallOnLoseLevel();
}

void Observer::PauseGame() {
    world().time().SetTimeScale(0);
    IsGamePaused = true;
}

void Observer::RelaunchGame() {
    // Sets 1 whatever the scale was before the pause. Pauses are not counted either: one call here
    // ends any number of them.
    world().time().SetTimeScale(1);
    IsGamePaused = false;
}

}  // namespace game
