/*
 * Plays one planned run on a save of its own and returns the record. PlayRun builds the session
 * from plan and settings, then PlayLevels plays level after level, joining the session's result
 * with what LevelTally counted through the scene's hub. ErrorCount meanwhile writes logged errors
 * straight into the same record. Refused settings, a failed start and a standard exception all
 * come back as a Crashed record with the reason in its detail.
 */
#include "app/simulate_run.h"

#include <fmt/core.h>

#include <exception>
#include <memory>

#include "app/play_session.h"
#include "app/replay_settings.h"
#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "progression/game_constants.h"

namespace app {
namespace {

/// Upgrade levels owned in all, from the save the session plays on.
int UpgradesOwned() {
    int owned = 0;
    for (game::UpgradeType upgrade :
         {game::UpgradeType::HealOnHit, game::UpgradeType::MoneyBonus, game::UpgradeType::PlayerHealth})
        owned += game::GameConstants::GetUpgradeLevelOf(upgrade);
    return owned;
}

/// Counts what the session's own level report leaves out, from the hub of each level
/// scene as it comes up: hit points lost, second lives, the upgrades owned when play starts.
class LevelTally final : public FrameWatcher {
public:
    // The session holds a pointer to this object from here until the destructor removes it, so the
    // session must outlive the tally.
    explicit LevelTally(PlaySession& session) : session_(session) { session_.AddFrameWatcher(this); }
    ~LevelTally() override { session_.RemoveFrameWatcher(this); }
    // Copying is ruled out because the session and the hub callbacks hold this object's address.
    LevelTally(const LevelTally&) = delete;
    LevelTally& operator=(const LevelTally&) = delete;

    int damage = 0;
    int revives = 0;
    int upgradesAtStart = 0;

    /// Zeroes the counts before a level is played; the upgrades are read again when it starts.
    void BeginLevel() {
        // Must run before each PlayLevel, since the counts otherwise add up from one level to the
        // next.
        damage = revives = 0;
        // Gives a value even if no start is announced; the OnStartGame callback overwrites it with
        // the state at the actual start.
        upgradesAtStart = UpgradesOwned();
    }

    void AfterStep() override {
        const int activation = session_.world().sceneManager().activations();
        // The activation count changes when another scene comes up, so subscribing happens once
        // per change and not on each step.
        if (activation == activation_) return;
        activation_ = activation;
        Subscribe();
    }

private:
    void Subscribe() {
        // The old subscriptions go first, even when the new scene has no hub; otherwise callbacks
        // tied to the previous one would stay in place.
        onDamaged_.Reset();
        onRevived_.Reset();
        onStarted_.Reset();
        game::Observer* hub = session_.hub();
        if (!hub) return;
        // Full health is announced as a share lost of 0; every hit leaves a share above 0.
        onDamaged_ = hub->OnPlayerDamaged.Add([this](float shareLost) {
            if (shareLost > 0) ++damage;
        });
        onRevived_ = hub->OnPlayerReanimate.Add([this] { ++revives; });
        onStarted_ = hub->OnStartGame.Add([this] { upgradesAtStart = UpgradesOwned(); });
    }

    PlaySession& session_;
    // Differs from any count of 0 or more, so the first step subscribes.
    int activation_ = -1;
    engine::Subscription onDamaged_, onRevived_, onStarted_;
};

/// Counts the error lines logged while it lives and keeps the first.
class ErrorCount {
public:
    // The callback keeps a reference to `run`, so the record has to outlive this object.
    explicit ErrorCount(RunRecord& run)
        : subscription_(engine::Log::OnMessage().Add(
              [&run](std::string_view text, std::string_view, engine::LogType type) {
                  // Relies on the order of LogType: values ranked below Error are ignored, Error
                  // and those above it are counted.
                  if (type < engine::LogType::Error) return;
                  // The count is compared before it is raised, so only the first error sees 0 and
                  // stores its text.
                  if (run.logErrors++ == 0) run.firstError = std::string(text);
              })) {}

private:
    engine::Subscription subscription_;
};

// Works on the names OutcomeName gives, so a renamed outcome has to be changed here as well. A
// timeout ends the run.
bool Continues(const LevelRecord& level) { return level.outcome == "won" || level.outcome == "lost"; }

void PlayLevels(PlaySession& session, const engine::PreferenceStore& save, int levels, RunRecord& run) {
    LevelTally tally(session);
    // The coins held before the first level, so that its earnings leave out what the player
    // started with. The default applies when the save has no entry.
    int balance = save.GetInt(game::GameConstants::PrefsMoney, game::GameConstants::DefaultMoney);
    // Each level played uses up one of `levels`, won or lost, so a level lost twice and then won
    // takes three.
    for (int played = 0; played < levels; ++played) {
        tally.BeginLevel();
        const LevelResult result = session.PlayLevel();
        LevelRecord level;
        level.uiLevel = result.uiLevel;
        level.scene = result.scene;
        level.outcome = OutcomeName(result.outcome);
        level.seconds = std::round(result.seconds * 1000) / 1000;
        level.enemiesDefeated = result.enemiesDefeated;
        level.damage = tally.damage;
        level.revives = tally.revives;
        level.upgradesAtStart = tally.upgradesAtStart;
        // The difference from the previous balance, so it is negative when more was spent than
        // gained: balances of 100, 130 and 90 give 30, then -40.
        level.earned = result.coins - balance;
        level.balance = balance = result.coins;
        // Stored as soon as the level ends, so an exception in a later level does not lose it.
        run.levels.push_back(level);
        if (!Continues(level)) break;  // nothing on screen would move the game on
    }
}

}  // namespace

// Checks names first, against those a default session lists, so that an unknown one gets its own
// message; values come after that.
bool CheckPlaySettings(const std::vector<engine::ReplaySetting>& settings, std::string& why) {
    const std::vector<engine::ReplaySetting> known = PlaySettingsOf(SessionSettings{});
    for (const engine::ReplaySetting& setting : settings) {
        bool found = false;
        for (const engine::ReplaySetting& entry : known) found = found || entry.name == setting.name;
        if (!found) {
            why = fmt::format("--{} is not available: this build of the game has no '{}' setting yet",
                              setting.name, setting.name);
            return false;
        }
    }
    // A throwaway session takes the values through the same function PlayRun uses, so a bad value
    // is reported without starting a game.
    SessionSettings probe;
    if (!ApplyPlaySettings(settings, probe, why)) return false;
    return true;
}

RunRecord PlayRun(const RunPlan& plan, const RunSettings& settings) {
    RunRecord run;
    // Set before anything can fail, so a crashed record still carries the index, seed and skill
    // needed to replay it.
    run.plan = plan;
    // Created ahead of the session so that errors logged while the game starts are counted too.
    ErrorCount errors(run);
    try {
        SessionSettings session;
        session.content = settings.content;
        session.seed = plan.seed;
        session.autoplay.skill = plan.skill;
        session.levelTimeLimit = settings.levelTimeLimit;
        // Applied last, so a play setting that touches a field filled in above replaces it.
        if (std::string why; !ApplyPlaySettings(settings.playSettings, session, why)) {
            run.status = RunStatus::Crashed;
            run.detail = why;
            return run;
        }
        // A new store for each run keeps coins and upgrades from carrying over to the next. It is
        // declared before the game, which uses it by reference, and so is destroyed after it.
        std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
        PlaySession game(*save, session);
        if (!game.ok()) {
            run.status = RunStatus::Crashed;
            run.detail = "the game could not start on this content";
            return run;
        }
        PlayLevels(game, *save, settings.levels, run);
    } catch (const std::exception& error) {
        run.status = RunStatus::Crashed;
        run.detail = fmt::format("exception: {}", error.what());
    }
    return run;
}

}  // namespace app
