// The command-line program: `bladeroute play` runs the game headless;
// `validate` and `schema` serve level designers and their editors.

#include <CLI/CLI.hpp>

#include <string>

#include "app/content_commands.h"
#include "app/game_content.h"
#include "app/play_command.h"

namespace {
constexpr const char* kVersion = "bladeroute 0.1.0";
// The raw string opens before the line break, which sets the examples off from the help above.
// They are plain text: a renamed option has to be changed here by hand.
constexpr const char* kExamples = R"(
Examples:
  bladeroute play                          play five levels from the saved progress
  bladeroute play --levels 3 --json        play three levels, one JSON object per line
  bladeroute play --skill 0.5 --seed 7     a player who takes half its chances, other draws
  bladeroute play --save /tmp/fresh.db     start from a fresh save
  bladeroute play --ads watch --analytics run.jsonl
                                           take every rewarded offer, write the analytics events
  bladeroute validate                      check every content file
  bladeroute validate content/scenes/Level1.json
  bladeroute schema > content.schema.json  a schema for editors)";
}  // namespace

int main(int argc, char** argv) {
    CLI::App program{"Blade Route: a first-person sword-slicing action game, headless"};
    // A call without a subcommand ends as a parse error instead of doing nothing.
    program.require_subcommand(1);
    program.set_version_flag("--version", kVersion);
    program.footer(kExamples);
    // Stays empty when the option is not given, which is how the default folder comes to be looked
    // up after parsing.
    std::string contentRoot;
    program.add_option("--content", contentRoot, "content folder (default: $BR_CONTENT_DIR or ./content)");

    // The options write straight into these fields, so whatever PlayOptions starts with is the
    // default. The struct has to live until the parse below is done.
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
    // Zero is refused here, so unlike --levels and --frames this option has no value for "no
    // limit".
    playCommand
        ->add_option("--time-limit", play.levelTimeLimit, "game seconds after which a level is given up")
        ->check(CLI::PositiveNumber);
    // Kept as text so that IsMember can check the spelling. Starting from the name of play.ads
    // keeps the default in the help equal to the one in the struct.
    std::string ads = app::AdsChoiceName(play.ads);
    playCommand
        ->add_option("--ads", ads,
                     "rewarded offers: watch (take each, watched to the end), skip (always no thanks), "
                     "random (a seeded coin per offer)")
        ->capture_default_str()
        ->check(CLI::IsMember({"watch", "skip", "random"}));
    playCommand->add_option("--analytics", play.analytics,
                            "write the analytics events to this JSON-lines file (default: none written)");
    playCommand->add_flag("--json", play.json, "one JSON object per line on stdout, for tools");
    playCommand->add_flag("--quiet", play.quiet, "print nothing but errors");

    // An empty list is passed on as it is and stands for every content file.
    std::vector<std::string> paths;
    CLI::App* validateCommand =
        program.add_subcommand("validate", "check content files; exit code 1 on any error");
    validateCommand->add_option("PATH", paths, "files to check (default: every content file)");

    CLI::App* schemaCommand = program.add_subcommand("schema", "print the JSON Schema of the content files");

    // The macro returns from main by itself on a bad argument, and also after --help or --version,
    // with the code CLI11 chooses. Past this line the values have gone through their checks.
    CLI11_PARSE(program, argc, argv);
    const std::string root = contentRoot.empty() ? app::DefaultContentRoot() : contentRoot;
    // A subcommand converts to true when it was named on the command line.
    if (*playCommand) {
        play.content = root;
        // Dereferenced without a test, so a name added to the IsMember list must also be one that
        // ParseAdsChoice knows.
        play.ads = *app::ParseAdsChoice(ads);  // the check let only the three names through
        return app::RunPlay(play);
    }
    if (*validateCommand) return app::RunValidate(root, paths);
    // The schema comes from no content folder, so --content has no effect on it.
    if (*schemaCommand) return app::RunSchema();
    // Not reached while a subcommand is required and each one is handled above.
    return 0;
}
