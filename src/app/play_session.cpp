/*
 * Builds the whole game over a save in the constructor, then steps it frame by frame and reports
 * each level as a LevelResult. Hub events only set flags and times; a level counts as ended when
 * the scene manager's activation count moves on from the value noted at its start. PlayLevel
 * therefore reads the flags after each step to tell a win or a loss from a scene that was merely
 * replaced. The constructor can stop early, and ok_ must be true before levels are played.
 */
#include "app/play_session.h"

#include <fmt/core.h>

#include "app/engine_setup.h"
#include "app/game_content.h"
#include "core/observer.h"
#include "core/random.h"
#include "flow/game_start.h"
#include "platform/log/log.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"
#include "ui/daily_reward_panel.h"

namespace app {

const char* OutcomeName(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Won:
            return "won";
        case LevelOutcome::Lost:
            return "lost";
        case LevelOutcome::Timeout:
            return "timeout";
        case LevelOutcome::Stopped:
            return "stopped";
    }
    // Reached only by a value outside the enum, since the switch covers all four outcomes.
    return "timeout";
}

PlaySession::PlaySession(engine::PreferenceStore& save, const SessionSettings& settings)
    : settings_(settings), saveScope_(std::make_unique<game::Prefs::Scope>(save)) {
    // Only the session's own copy gets the run's seed, which is why the player below is built from
    // settings_ and not from settings.
    settings_.autoplay.seed = settings.seed;
    // Seeded before the world and the start-up scene are built, so draws made during start-up
    // follow the seed too.
    game::Random::InitState(settings.seed);
    RegisterContentTypes(registry_);
    files_ = std::make_unique<engine::FolderContentFiles>(settings.content.empty() ? DefaultContentRoot()
                                                                                   : settings.content);
    world_ = std::make_unique<engine::World>();  // after the save, which it writes back to every frame
    EngineSettings setup;
    setup.services.ads.seed = settings.seed;  // the simulated ad network draws from the run's seed too
    setup.services.ads.rewardedPolicy = ViewerFor(settings.autoplay.ads, settings.autoplay.shop);
    setup.services.analytics.path = settings.analyticsFile;
    setup.services.clock.start = settings.clockStart;
    setup.saveFolder = settings.saveFolder;
    InstallEngineSystems(*world_, save, setup);
    content_ = std::make_unique<engine::Content>(*world_, registry_, *files_);
    if (settings.withAutoplay) player_ = std::make_unique<AutoplayPlayer>(*world_, settings_.autoplay);
    // Every file is checked before the first frame: broken content stops the run here.
    engine::ContentErrors errors;
    content_->ValidateAll(errors);
    if (!errors.empty()) {
        errors.LogAll();
        engine::Log::Error(fmt::format("play: {} error{} in the content under {}", errors.size(),
                                       errors.size() == 1 ? "" : "s", files_->root().string()));
        // Leaving here keeps ok_ false, though the world and the content already exist.
        return;
    }
    engine::SceneManager& scenes = world_->sceneManager();
    if (!content_->AddBuildList() || scenes.sceneCountInBuildSettings() == 0) {
        engine::Log::Error(fmt::format("play: no build list in {}", files_->root().string()));
        return;
    }
    if (!game::StartGame(*world_, save)) {
        engine::Log::Error(fmt::format("play: the start-up scene '{}' could not be built", scenes.NameAt(0)));
        return;
    }
    ok_ = true;
}

PlaySession::~PlaySession() {
    // The run ends as the application quits normally: the daily offer's per-run latch opens again.
    if (ok_) game::DailyRewardPanel::OnApplicationQuit();
    // These callbacks capture this session, so they are dropped first, while the world and its hub
    // still exist.
    onDefeated_.Reset();
    onWin_.Reset();
    onLose_.Reset();
    onKilled_.Reset();
    onRevived_.Reset();
    events_.StopWatching();
    player_.reset();
    world_.reset();  // the game stops reaching the save before the scope gives it back
    // Left to member order, the content would be destroyed before the world, because it is
    // declared later; the explicit resets turn that round.
    content_.reset();
}

void PlaySession::Step() {
    // The player looks before the watchers are told, so its work falls outside the span between
    // BeforeStep and AfterStep. The loops walk watchers_ directly, so a watcher must not be added
    // or removed from inside these calls.
    if (player_) player_->Look();
    for (FrameWatcher* watcher : watchers_) watcher->BeforeStep();
    world_->Step();
    for (FrameWatcher* watcher : watchers_) watcher->AfterStep();
}

// The pointer is not owned: a watcher has to be removed before it is destroyed.
void PlaySession::AddFrameWatcher(FrameWatcher* watcher) { watchers_.push_back(watcher); }

void PlaySession::RemoveFrameWatcher(FrameWatcher* watcher) { std::erase(watchers_, watcher); }

game::Observer* PlaySession::hub() const { return world_->FindObjectOfType<game::Observer>(); }

double PlaySession::LevelSeconds() const { return world_->time().time() - startedAt_; }

// Index 0 is the start-up scene, so any higher index counts as a level.
bool PlaySession::ShowsLevel() const { return world_->activeScene().buildIndex() > 0; }

bool PlaySession::OutOfFrames() const {
    // The limit counts the frames of the whole run, start-up included, not those of one level.
    return settings_.frameLimit > 0 && long(world_->time().frameCount()) >= settings_.frameLimit;
}

bool PlaySession::WaitForLevel() {
    // The time limit runs from this call, not from the start of the run.
    const double waitFrom = world_->time().time();
    while (!ShowsLevel() && !OutOfFrames() && world_->time().time() - waitFrom < settings_.levelTimeLimit)
        Step();
    return ShowsLevel();
}

void PlaySession::BeginLevel() {
    // The reference point for noticing the level's end: any later activation makes the count
    // differ.
    activation_ = world_->sceneManager().activations();
    startedAt_ = world_->time().time();
    startFrame_ = long(world_->time().frameCount());
    killedAt_ = -1;
    won_ = lost_ = false;
    current_ = LevelResult{};
    current_.scene = world_->activeScene().name();
    current_.uiLevel = game::PlayerProgress::CurrentUILevel();
    balanceAtStart_ = game::PlayerWallet::GetCurrentMoney();
    paidAtStart_ = events_.Paid();
    // BeginLevel also runs when one scene replaces another, so subscriptions to the previous hub
    // are let go even if the new scene has none.
    onDefeated_.Reset();
    onWin_.Reset();
    onLose_.Reset();
    onKilled_.Reset();
    onRevived_.Reset();
    if (game::Observer* levelHub = hub()) {
        onDefeated_ = levelHub->OnEnemyDefeated.Add([this] { ++current_.enemiesDefeated; });
        onWin_ = levelHub->OnWinLevel.Add([this] { won_ = true; });
        onLose_ = levelHub->OnLoseLevel.Add([this] { lost_ = true; });
        onKilled_ = levelHub->OnPlayerKilled.Add([this] {
            // Keeps the first death's time, so a repeated announcement does not extend the wait; a
            // revival clears it.
            if (killedAt_ < 0) killedAt_ = world_->time().time();
        });
        onRevived_ = levelHub->OnPlayerReanimate.Add([this] { killedAt_ = -1; });
    }
    events_.Watch(*world_);
}

LevelResult PlaySession::PlayLevel() {
    // Without a successful start this is the default result: no scene, zero frames, Timeout.
    if (!ok_) return current_;
    // The answer is not needed here: if the frames ran out while waiting, the loop's first check
    // reports Stopped.
    WaitForLevel();
    BeginLevel();
    for (;;) {
        if (OutOfFrames()) {  // checked before the step: no frame runs past the limit
            current_.outcome = LevelOutcome::Stopped;
            break;
        }
        Step();
        const double now = world_->time().time();
        const bool ended = world_->sceneManager().activations() != activation_;
        // A win takes precedence should both flags be set.
        if (ended && (won_ || lost_)) {
            current_.outcome = won_ ? LevelOutcome::Won : LevelOutcome::Lost;
            break;
        }
        if (ended) {  // replaced before anything happened: the sequence put the stored level up
            BeginLevel();
            continue;
        }
        // A lost level waits for its restart, not for the death's time limit.
        const bool deadLong = killedAt_ >= 0 && !lost_ && now - killedAt_ >= settings_.afterDeathTimeLimit;
        if (now - startedAt_ >= settings_.levelTimeLimit || deadLong) {
            current_.outcome = LevelOutcome::Timeout;
            break;
        }
    }
    current_.coins = game::PlayerWallet::GetCurrentMoney();
    // What was bought on the level's start screen is not taken off what the level brought.
    current_.earned = current_.coins - balanceAtStart_ + int(events_.Paid() - paidAtStart_);
    current_.seconds = world_->time().time() - startedAt_;
    current_.frames = long(world_->time().frameCount()) - startFrame_;
    // Watchers are told once the result is complete, so they see the same values the caller gets.
    for (FrameWatcher* watcher : watchers_) watcher->LevelEnded(current_);
    return current_;
}

}  // namespace app
