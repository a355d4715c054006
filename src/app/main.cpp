// The command-line program: `bladeroute play` runs the game headless;
// `validate` and `schema` serve level designers and their editors.

#include <CLI/CLI.hpp>

#include "app/content_commands.h"
#include "app/game_content.h"
#include "app/play_command.h"

namespace {
constexpr const char* kVersion = "bladeroute 0.1.0";
constexpr const char* kExamples = R"(
Examples:
  bladeroute play                          run the start-up scene for 600 frames
  bladeroute play --frames 3600 --seed 7   a minute of play with another seed
  bladeroute play --levels 3 --json        play three levels, one JSON object per line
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
    playCommand->add_option("--levels", play.levels, "stop after this many levels (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    playCommand->add_option("--frames", play.frames, "frames to run")->check(CLI::PositiveNumber);
    playCommand->add_flag("--json", play.json, "one JSON object per line on stdout, for tools");
    playCommand->add_flag("--quiet", play.quiet, "print nothing but errors");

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
    if (*validateCommand) return app::RunValidate(root, paths);
    if (*schemaCommand) return app::RunSchema();
    return 0;
}
