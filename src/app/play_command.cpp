/*
 * Plays a run of levels on one save and turns what happened into printed lines and an exit code.
 * RunPlay opens the store, derives the session's settings, sets up the optional recording and
 * shots, and lets PlayLevels play, print and count. RunTally carries the counts and the two flags
 * that choose the exit code; PlayReport prints them in the form asked for. The session has to be
 * gone before the store is committed, which the inner block in RunPlay sees to.
 */
#include "app/play_command.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/exit_codes.h"
#include "app/grant_watcher.h"
#include "app/play_session.h"
#include "app/recording.h"
#include "app/shots.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/local_clock.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

/// What a run came to, level by level.
struct RunTally {
    int won = 0, lost = 0, timeouts = 0, stopped = 0;
    long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    bool saved = false;         ///< every change of the run reached the save file
    bool replayWritten = true;  ///< the replay asked for, if any, reached its file
    // A stopped level counts as played: 3 won, 1 lost and 1 stopped make 5. PlayLevels measures
    // this sum against the number of levels asked for.
    int levels() const { return won + lost + timeouts + stopped; }
    void Count(LevelOutcome outcome) {
        switch (outcome) {
            case LevelOutcome::Won:
                ++won;
                break;
            case LevelOutcome::Lost:
                ++lost;
                break;
            case LevelOutcome::Timeout:
                ++timeouts;
                break;
            case LevelOutcome::Stopped:
                ++stopped;
                break;
        }
    }
};

/// What the run prints: human lines, JSON lines, or nothing.
class PlayReport {
public:
    // Keeps a reference, so the options must outlive the report.
    explicit PlayReport(const PlayOptions& options) : options_(options) {}

    void Level(const LevelResult& level) {
        if (options_.quiet) return;
        if (options_.json) {
            nlohmann::json line = {{"level", level.uiLevel},
                                   {"scene", level.scene},
                                   {"outcome", OutcomeName(level.outcome)},
                                   {"enemiesDefeated", level.enemiesDefeated},
                                   {"earned", level.earned},
                                   {"coins", level.coins},
                                   {"seconds", Rounded(level.seconds)}};
            fmt::print("{}\n", line.dump());
        } else {
            fmt::print(
                "level {:>3}  {:<10} {:<8} enemies defeated {:>3}  earned {:>5}  coins {:>6}  {:6.2f} s\n",
                level.uiLevel, level.scene, OutcomeName(level.outcome), level.enemiesDefeated, level.earned,
                level.coins, level.seconds);
        }
        // Flushed per level, so a tool reading through a pipe sees the line while the run goes on.
        // Event leaves this out because PlayLevels prints a level's line right after its events.
        std::fflush(stdout);
    }

    /// One line per purchase or grant.
    void Event(const PlayEvent& event) {
        if (options_.quiet) return;
        if (options_.json) {
            nlohmann::json line = {{"kind", event.kind},       {"what", event.what},
                                   {"price", event.price},     {"coins", event.coins},
                                   {"balance", event.balance}, {"level", event.level}};
            fmt::print("{}\n", line.dump());
        } else {
            fmt::print("  {:<9} {:<52} price {:>5}  balance {:>6}\n", event.kind, event.what, event.price,
                       event.balance);
        }
    }

    void Summary(const RunTally& run) {
        if (options_.quiet) return;
        // A run that measured no time shows 0 frames per second instead of dividing by zero.
        const double framesPerSecond = run.wallSeconds > 0 ? double(run.frames) / run.wallSeconds : 0.0;
        if (options_.json) {
            nlohmann::json summary = {{"levels", run.levels()},
                                      {"won", run.won},
                                      {"lost", run.lost},
                                      {"timeout", run.timeouts},
                                      {"stopped", run.stopped},
                                      {"frames", run.frames},
                                      {"seconds", Rounded(run.gameSeconds)},
                                      {"wallSeconds", Rounded(run.wallSeconds)},
                                      {"framesPerSecond", Rounded(framesPerSecond)},
                                      {"seed", options_.seed},
                                      {"skill", options_.skill},
                                      {"ads", AdsChoiceName(options_.ads)},
                                      {"shop", ShopChoiceName(options_.shop)},
                                      {"saved", run.saved}};
            // Wrapped in a "summary" key, which tells this line apart from those of levels and
            // events.
            fmt::print("{}\n", nlohmann::json{{"summary", summary}}.dump());
        } else {
            fmt::print(
                "{} levels: {} won, {} lost, {} timeout, {} stopped; {} frames ({:.1f} s of game time) in "
                "{:.2f} s: {:.0f} frames/s\n",
                run.levels(), run.won, run.lost, run.timeouts, run.stopped, run.frames, run.gameSeconds,
                run.wallSeconds, framesPerSecond);
        }
        std::fflush(stdout);
    }

    /// The last line of a run whose progress is lost, even when quiet.
    static void NotSaved(const std::string& savePath) {
        // Goes to stderr, so the JSON lines on stdout stay readable for tools.
        fmt::print(
            stderr,
            "bladeroute: the progress of this run was not saved (the save '{}' could not be written)\n",
            savePath);
    }

private:
    // Three decimals: 12.34567 becomes 12345.67, then 12346, then 12.346.
    static double Rounded(double value) { return std::round(value * 1000) / 1000; }
    const PlayOptions& options_;
};

// Builds the one set of settings that both the recording and the session start from, so anything
// that depends on where or when the command was given is settled here.
SessionSettings SettingsFor(const PlayOptions& options, const std::string& savePath) {
    SessionSettings settings;
    settings.content = options.content;
    settings.seed = options.seed;
    settings.autoplay.skill = options.skill;
    settings.autoplay.ads = options.ads;
    settings.autoplay.shop = options.shop;
    // A relative file is where the command was given, not next to the save.
    std::error_code error;
    // Given in /work, "run.jsonl" becomes "/work/run.jsonl". Without the option the field keeps
    // its default.
    if (!options.analytics.empty())
        settings.analyticsFile = std::filesystem::absolute(options.analytics, error).string();
    settings.levelTimeLimit = options.levelTimeLimit;
    settings.frameLimit = options.frames;
    settings.saveFolder = std::filesystem::path(savePath).parent_path().string();
    // The present time is read once and kept as text, so the recording and the session get the
    // same starting time.
    if (options.clock)
        settings.clockStart = ClockStart(*options.clock, engine::SystemLocalClock().Now()).ToText();
    return settings;
}

// Level after level until the count is played, the frames run out or a level is given up.
void PlayLevels(PlaySession& session, const PlayOptions& options, PlayReport& report, RunTally& run) {
    // Measured on a steady clock, so a change of the system's time during the run cannot distort
    // the frame rate.
    const auto started = Clock::now();
    // The frame limit is also asked before a level starts, so a run whose frames are used up
    // begins no further one. With levels at 0 the count never ends the loop; running out of frames
    // or a timeout does.
    while ((options.levels == 0 || run.levels() < options.levels) && !session.OutOfFrames()) {
        const LevelResult level = session.PlayLevel();
        for (const PlayEvent& event : session.events().TakeNew()) report.Event(event);
        report.Level(level);
        run.Count(level.outcome);
        if (level.outcome == LevelOutcome::Timeout)
            break;  // nothing on screen to touch would move the game on
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Taken from the world at the end rather than added up from the level results.
    run.frames = long(session.world().time().frameCount());
    run.gameSeconds = session.world().time().time();
}

}  // namespace

// A variable that is set but empty counts as unset. With HOME=/root and no XDG_DATA_HOME the path
// is /root/.local/share/bladeroute/save.db; with neither, it lies under the current folder.
std::string DefaultSavePath() {
    std::filesystem::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = std::filesystem::path(home) / ".local" / "share";
    else
        data = ".";
    return (data / "bladeroute" / "save.db").string();
}

int RunPlay(const PlayOptions& options) {
    const std::string savePath = options.save.empty() ? DefaultSavePath() : options.save;
    std::error_code error;
    // The error code keeps a failure from throwing; it is not looked at, and the run goes on to
    // open the store.
    std::filesystem::create_directories(std::filesystem::path(savePath).parent_path(), error);
    engine::OpenedSave save = engine::PreferenceStore::Open(savePath);
    // Turned away before a session exists, so the other game's progress is not mixed with ours.
    if (save.access == engine::SaveAccess::InUse) {
        engine::Log::Error(fmt::format(
            "play: another game is playing on the save '{}'; let it finish or give this one --save",
            savePath));
        return kExitBadInput;
    }

    PlayReport report(options);
    RunTally run;
    {
        const SessionSettings settings = SettingsFor(options, savePath);
        // Being declared first, it is also destroyed after the session it is attached to.
        std::unique_ptr<Recording> recording;  // before the session: it keeps the save as the run found it
        // A null recording means it could not begin, and the run ends before a level is played.
        if (!options.record.empty() && !(recording = Recording::Begin(options.record, settings, *save.store)))
            return kExitBadInput;
        PlaySession session(*save.store, settings);
        if (!session.ok()) return kExitBadInput;
        if (recording) recording->Attach(session);
        // Grants go in the run's list beside the purchases and print in turn with them.
        GrantWatcher grants(session, [&session](const PlayEvent& grant) { session.events().Add(grant); });
        session.AddFrameWatcher(&grants);
        std::unique_ptr<ShotRecorder> shots;
        if (!options.shots.empty() &&
            !(shots = ShotRecorder::Start(session, options.shots, options.shotEvery)))
            return kExitBadInput;
        // By now the watcher and the recorders are in place, so the first frame of the first level
        // is covered too.
        PlayLevels(session, options, report, run);
        // A replay that failed to reach its file does not end the run here: the save still has to
        // be committed and the summary printed.
        if (recording && !recording->Finish()) run.replayWritten = false;
    }  // the game is gone: whatever it wrote on its way out is in the store now
    save.store->Commit();
    run.saved = save.store->AllChangesSaved();
    report.Summary(run);
    // Tested before the replay and the timeouts, so lost progress decides the exit code whatever
    // else went wrong.
    if (!run.saved) {
        PlayReport::NotSaved(savePath);
        return kExitNotSaved;
    }
    if (!run.replayWritten) return kExitNotSaved;  // the recording has said why
    // Lost and stopped levels still count as finished; one level given up is enough for the other
    // code.
    return run.timeouts > 0 ? kExitTimedOut : kExitFinished;
}

}  // namespace app
