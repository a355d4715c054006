#include "app/play_command.h"

#include <fmt/core.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/engine_setup.h"
#include "app/game_content.h"
#include "flow/game_start.h"
#include "platform/content/content.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/prefs.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

/// What the run prints: human lines, JSON lines, or nothing.
class PlayReport {
public:
    explicit PlayReport(const PlayOptions& options)
        : options_(options), terminal_(!options.json && !options.quiet && isatty(STDOUT_FILENO)) {}

    void Event(nlohmann::json event) {
        if (options_.json) fmt::print("{}\n", event.dump());
    }
    /// A progress line on a terminal, twice a second at most; nothing when piped.
    void Progress(int levelsDone, long frame, double framesPerSecond) {
        if (!terminal_ || Clock::now() - lastProgress_ < std::chrono::milliseconds(500)) return;
        lastProgress_ = Clock::now();
        fmt::print("\rlevels done {}, frame {}, {:.0f} frames/s   ", levelsDone, frame, framesPerSecond);
        std::fflush(stdout);
        progressShown_ = true;
    }
    void Line(const std::string& text) {
        if (progressShown_) fmt::print("\n");
        progressShown_ = false;
        if (!options_.json && !options_.quiet) fmt::print("{}\n", text);
    }

private:
    const PlayOptions& options_;
    bool terminal_;
    bool progressShown_ = false;
    Clock::time_point lastProgress_{};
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
    game::Prefs::Scope gameSave(*save);  // game code stops reaching the save before it closes

    engine::TypeRegistry registry;
    RegisterContentTypes(registry);
    engine::FolderContentFiles files(options.content.empty() ? DefaultContentRoot() : options.content);
    engine::World world;  // after the save, which it writes back to every frame
    EngineSettings setup;
    setup.services.ads.seed = options.seed;  // the simulated ad network draws from the run's seed too
    setup.saveFolder = std::filesystem::path(savePath).parent_path().string();
    InstallEngineSystems(world, *save, setup);
    engine::Content content(world, registry, files);
    engine::SceneManager& scenes = world.sceneManager();
    if (!content.AddBuildList() || scenes.sceneCountInBuildSettings() == 0) {
        engine::Log::Error(fmt::format("play: no build list in {}", files.root().string()));
        return 1;
    }
    const std::string startup = scenes.NameAt(0);
    if (!game::StartGame(world, *save)) {
        engine::Log::Error(fmt::format("play: the start-up scene '{}' could not be built", startup));
        return 1;
    }
    report.Event({{"event", "start"}, {"scene", startup}, {"seed", options.seed}, {"save", savePath}});

    // A level is done when its scene gives way to another; the start-up scene is no level.
    int levelsDone = 0;
    const auto started = Clock::now();
    auto framesPerSecond = [&](long frames) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return seconds > 0 ? double(frames) / seconds : 0.0;
    };
    int shownActivation = scenes.activations();
    int shownBuildIndex = world.activeScene().buildIndex();
    for (long frame = 1; frame <= options.frames; ++frame) {
        world.Step();
        if (scenes.activations() != shownActivation) {
            if (shownBuildIndex != 0) ++levelsDone;
            shownActivation = scenes.activations();
            shownBuildIndex = world.activeScene().buildIndex();
            report.Event({{"event", "scene"},
                          {"name", world.activeScene().name()},
                          {"buildIndex", shownBuildIndex},
                          {"frame", frame}});
            if (options.levels > 0 && levelsDone >= options.levels) break;
        }
        report.Progress(levelsDone, frame, framesPerSecond(frame));
    }
    const long frames = long(world.time().frameCount());
    report.Event({{"event", "end"},
                  {"scene", world.activeScene().name()},
                  {"frames", frames},
                  {"gameTime", world.time().time()},
                  {"levelsDone", levelsDone}});
    report.Line(fmt::format("played scene \"{}\": {} frames, {:.2f} s of game time, {} levels done",
                            world.activeScene().name(), frames, world.time().time(), levelsDone));
    return 0;
}

}  // namespace app
