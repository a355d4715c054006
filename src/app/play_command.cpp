#include "app/play_command.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/play_session.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

/// What the run prints: human lines, JSON lines, or nothing.
class PlayReport {
public:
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
        std::fflush(stdout);
    }

    void Summary(int won, int lost, int timeouts, long frames, double gameSeconds, double wallSeconds) {
        if (options_.quiet) return;
        const double framesPerSecond = wallSeconds > 0 ? double(frames) / wallSeconds : 0.0;
        if (options_.json) {
            nlohmann::json summary = {{"levels", won + lost + timeouts},
                                      {"won", won},
                                      {"lost", lost},
                                      {"timeout", timeouts},
                                      {"frames", frames},
                                      {"seconds", Rounded(gameSeconds)},
                                      {"wallSeconds", Rounded(wallSeconds)},
                                      {"framesPerSecond", Rounded(framesPerSecond)},
                                      {"seed", options_.seed},
                                      {"skill", options_.skill},
                                      {"ads", AdsChoiceName(options_.ads)}};
            fmt::print("{}\n", nlohmann::json{{"summary", summary}}.dump());
        } else {
            fmt::print(
                "{} levels: {} won, {} lost, {} timeout; {} frames ({:.1f} s of game time) in {:.2f} s: "
                "{:.0f} frames/s\n",
                won + lost + timeouts, won, lost, timeouts, frames, gameSeconds, wallSeconds,
                framesPerSecond);
        }
    }

private:
    static double Rounded(double value) { return std::round(value * 1000) / 1000; }
    const PlayOptions& options_;
};

}  // namespace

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
    PlayReport report(options);
    const std::string savePath = options.save.empty() ? DefaultSavePath() : options.save;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(savePath).parent_path(), error);
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::OpenFile(savePath);

    SessionSettings settings;
    settings.content = options.content;
    settings.seed = options.seed;
    settings.autoplay.skill = options.skill;
    settings.autoplay.ads = options.ads;
    // A relative file is where the command was given, not next to the save.
    if (!options.analytics.empty())
        settings.analyticsFile = std::filesystem::absolute(options.analytics, error).string();
    settings.levelTimeLimit = options.levelTimeLimit;
    settings.frameLimit = options.frames;
    settings.saveFolder = std::filesystem::path(savePath).parent_path().string();
    PlaySession session(*save, settings);
    if (!session.ok()) return 1;

    const auto started = Clock::now();
    int won = 0, lost = 0, timeouts = 0;
    const auto framesSoFar = [&] { return long(session.world().time().frameCount()); };
    const auto levelsLeft = [&] { return options.levels == 0 || won + lost + timeouts < options.levels; };
    const auto framesLeft = [&] { return options.frames == 0 || framesSoFar() < options.frames; };
    while (levelsLeft() && framesLeft()) {
        const LevelResult level = session.PlayLevel();
        report.Level(level);
        if (level.outcome == LevelOutcome::Won) ++won;
        if (level.outcome == LevelOutcome::Lost) ++lost;
        if (level.outcome == LevelOutcome::Timeout) {
            ++timeouts;
            break;  // nothing on screen to touch would move the game on
        }
    }
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    report.Summary(won, lost, timeouts, framesSoFar(), session.world().time().time(), wallSeconds);
    return timeouts == 0 && won + lost > 0 ? 0 : 1;
}

}  // namespace app
