// The command-line program: `bladeroute play` runs the game headless;
// `validate` and `schema` serve level designers and their editors.

#include <CLI/CLI.hpp>

#include "app/content_commands.h"
#include "app/game_content.h"
#include "app/play_command.h"
#include "app/window_command.h"

namespace {
constexpr const char* kVersion = "bladeroute 0.1.0";
constexpr const char* kExamples = R"(
Examples:
  bladeroute play                          play five levels from the saved progress
  bladeroute play --levels 3 --json        play three levels, one JSON object per line
  bladeroute play --skill 0.5 --seed 7     a player who takes half its chances, other draws
  bladeroute play --save /tmp/fresh.db     start from a fresh save
  bladeroute play --shots shots            pictures of the run, one a second
  bladeroute window                        play in a window with the mouse (F1, F2: developer views)
  bladeroute window --shot level.png --frames 120
  bladeroute validate                      check every content file
  bladeroute validate content/scenes/Level1.json
  bladeroute schema > content.schema.json  a schema for editors)";
}  // namespace

int main(int argc, char** argv) {
    CLI::App program{"Blade Route: a first-person sword-slicing action game, headless"};
    program.require_subcommand(1);
    program.set_version_flag("--version", kVersion);
    program.footer(kExamples);
    std::string contentRoot;
    program.add_option("--content", contentRoot, "content folder (default: $BR_CONTENT_DIR or ./content)");

    app::PlayOptions play;
    CLI::App* playCommand = program.add_subcommand("play", "play levels through the autoplay player");
    playCommand->add_option("--save", play.save,
                            "preference store file (default: $XDG_DATA_HOME/bladeroute/save.db)");
    playCommand->add_option("--seed", play.seed, "seed of every random draw");
    playCommand->add_option("--levels", play.levels, "levels to play (0: until --frames runs out)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    playCommand->add_option("--frames", play.frames, "stop after this many frames in all (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    playCommand->add_option("--skill", play.skill, "share of the chances to cut the player takes, 0 to 1")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1.0));
    playCommand
        ->add_option("--time-limit", play.levelTimeLimit, "game seconds after which a level is given up")
        ->check(CLI::PositiveNumber);
    playCommand->add_flag("--json", play.json, "one JSON object per line on stdout, for tools");
    playCommand->add_flag("--quiet", play.quiet, "print nothing but errors");
    playCommand->add_option("--shots", play.shots, "write pictures of the run to this folder (offscreen)");
    playCommand->add_option("--shot-every", play.shotEvery, "seconds of the run between pictures")
        ->check(CLI::PositiveNumber);

    app::WindowOptions window;
    std::string windowSize;
    CLI::App* windowCommand = program.add_subcommand("window", "play in a window with the mouse");
    windowCommand->add_option("--save", window.save, "preference store file (default: as for play)");
    windowCommand->add_option("--size", windowSize, "window size WxH (default 540x960)")
        ->check([&](const std::string& text) {
            return app::ParseWindowSize(text, window.width, window.height) ? "" : "expected WxH, e.g. 540x960";
        });
    windowCommand->add_flag("--fullscreen", window.fullscreen, "the whole screen");
    windowCommand->add_flag("--autoplay", window.autoplay, "the autoplay player plays, at real-time speed");
    windowCommand->add_option("--seed", window.seed, "seed of every random draw");
    windowCommand->add_option("--shot", window.shot, "write a PNG of frame --frames to this file and exit");
    windowCommand->add_option("--frames", window.frames, "frames to run, then the picture (--shot) or closing")
        ->check(CLI::PositiveNumber);
    windowCommand->add_flag("--offscreen", window.offscreen, "draw without a display");

    std::vector<std::string> paths;
    CLI::App* validateCommand =
        program.add_subcommand("validate", "check content files; exit code 1 on any error");
    validateCommand->add_option("PATH", paths, "files to check (default: every content file)");

    CLI::App* schemaCommand = program.add_subcommand("schema", "print the JSON Schema of the content files");

    CLI11_PARSE(program, argc, argv);
    const std::string root = contentRoot.empty() ? app::DefaultContentRoot() : contentRoot;
    if (*playCommand) {
        play.content = root;
        return app::RunPlay(play);
    }
    if (*windowCommand) {
        window.content = root;
        return app::RunWindow(window);
    }
    if (*validateCommand) return app::RunValidate(root, paths);
    if (*schemaCommand) return app::RunSchema();
    return 0;
}
