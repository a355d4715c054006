// The command-line program: `bladeroute play` runs the game headless.

#include <CLI/CLI.hpp>

#include "app/play_command.h"

int main(int argc, char** argv) {
    CLI::App program{"Blade Route: a first-person sword-slicing action game, headless"};
    program.require_subcommand(1);

    app::PlayOptions play;
    CLI::App* playCommand = program.add_subcommand("play", "play levels through the autoplay player");
    playCommand->add_option("--frames", play.frames, "frames to run")->check(CLI::PositiveNumber);
    playCommand->add_option("--seed", play.seed, "seed of every random draw");

    CLI11_PARSE(program, argc, argv);
    if (*playCommand) return app::RunPlay(play);
    return 0;
}
