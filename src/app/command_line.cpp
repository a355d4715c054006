/*
 * Turns `argv` into one filled options struct and hands it to the function that runs the chosen
 * command. Helpers bind the options of the larger commands to the fields of structs that live in
 * RunCommandLine, and parsing writes straight into those fields, so the structs have to outlive
 * the parse. A bad value throws inside CLI11 and comes back as a ParseError, which becomes a
 * one-line message and kExitBadInput. Words that nothing took are refused next, before a command
 * starts. Only then is the content folder handed to the commands that read it.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/clock_option.h"
#include "app/content_commands.h"
#include "app/exit_codes.h"
#include "app/game_content.h"
#include "app/number_option.h"
#include "app/play_command.h"
#include "app/replay_command.h"
#include "app/simulate_command.h"
#include "app/window_command.h"

namespace app {
namespace {

constexpr const char* kVersion = "bladeroute 0.1.0";
// Printed as typed under `--help`, so the spacing counts. The text has no line break at its end,
// which is why RunCommandLine adds one before kExitCodeTable.
constexpr const char* kExamples = R"(
Examples:
  bladeroute play                          play five levels, going on from the saved progress
  bladeroute play --levels 3 --json        play three levels, one JSON object per line
  bladeroute play --skill 0.5 --seed 7     a player who takes half its chances, other draws
  bladeroute play --save /tmp/fresh.db     start from a fresh save
  bladeroute play --ads watch --analytics run.jsonl
                                           take every rewarded offer, write the analytics events
  bladeroute play --clock +1d              play as if a day had passed (daily rewards)
  bladeroute play --record run.replay      play and record the run
  bladeroute replay run.replay             play the recorded run again and compare
  bladeroute play --shots shots            pictures of the run, one a second
  bladeroute window                        play in a window with the mouse (F1, F2: developer views)
  bladeroute window --shot level.png --frames 120
  bladeroute simulate --runs 1000 --skill 0..0.5 --jobs 8 --out study
                                           a balance study: win rates and coin curves per level
  bladeroute simulate merge shard1 shard2 shard3 --out study
  bladeroute validate                      check every content file
  bladeroute validate content/scenes/Level1.json
  bladeroute schema > content.schema.json  a schema for editors)";

// The documented ranges: far beyond any real use, and small enough that no
// count overflows and no run is silently cut short.
constexpr NumberRange kLevels{0, 100000, true};
// 1e9 stays below 2147483647, the largest 32-bit int. Zero is in the range because it has a
// meaning of its own here: no limit.
constexpr NumberRange kFrames{0, 1e9, true};
// The top is 2^32 - 1, the largest 32-bit unsigned value, which a double still holds exactly.
constexpr NumberRange kSeed{0, 4294967295.0, true};
constexpr NumberRange kSkill{0, 1, false};
// Starts above zero: a level has no "unlimited" setting, unlike `--frames`, where 0 lifts the
// limit.
constexpr NumberRange kTimeLimit{0.1, 86400, false};
constexpr NumberRange kShotEvery{0.01, 86400, false};
constexpr NumberRange kWindowFrames{0, 1e9, true};
// A study needs at least one run and one level, so these two start at 1, while `play --levels`
// takes 0 for "until the frames run out".
constexpr NumberRange kStudyRuns{1, 1e7, true};
constexpr NumberRange kStudyLevels{1, 100000, true};
constexpr NumberRange kStudyBands{1, 10, true};
constexpr NumberRange kJobs{0, 4096, true};
// Zero is allowed since it asks for the derived limit, 30 s plus 10 s per level: a run of 5 levels
// gets 80 s.
constexpr NumberRange kRunTimeLimit{0, 86400, false};

// Fields whose option is not given keep what PlayOptions started with, so the real defaults live
// in that struct and not here.
void AddPlayOptions(CLI::App& play, PlayOptions& options) {
    // default_str() changes only what the help shows; it doesn't write to `options.save`.
    play.add_option("--save", options.save, "preference store file ($XDG_DATA_HOME/bladeroute/save.db)")
        ->default_str(DefaultSavePath());
    AddNumberOption(play, "--seed", options.seed, kSeed, "seed of every random draw");
    AddNumberOption(play, "--levels", options.levels, kLevels, "levels to play; 0: until --frames runs out");
    AddNumberOption(play, "--frames", options.frames, kFrames,
                    "stop the run after this many frames in all; 0: no limit");
    AddNumberOption(play, "--skill", options.skill, kSkill, "share of the chances to cut the player takes");
    AddNumberOption(play, "--time-limit", options.levelTimeLimit, kTimeLimit,
                    "game seconds after which a level is given up");
    // No variable is bound here: the each() callback is what stores the choice. The help takes its
    // default from `options.ads`, so the two can't drift apart.
    play.add_option("--ads",
                    "rewarded offers: watch (take each, watched to the end), skip (always no "
                    "thanks), random (a seeded coin per offer)")
        ->default_str(AdsChoiceName(options.ads))
        ->each([&options](const std::string& text) {
            const std::optional<AdsChoice> choice = ParseAdsChoice(text);
            // CLI11 puts the option's name in front of a message thrown from each(), so the text
            // leaves it out. Callbacks given to add_option_function have to name their option
            // themselves, as `--skill` and `--shard` do in AddSimulateOptions.
            if (!choice) throw CLI::ValidationError("expected watch, skip or random");
            options.ads = *choice;
        });
    play.add_option("--shop",
                    "between levels: greedy (the cheapest affordable upgrade before each level, every "
                    "grant on offer, the newest weapon and skin in hand) or none (buys and takes nothing)")
        ->default_str(ShopChoiceName(options.shop))
        ->each([&options](const std::string& text) {
            const std::optional<ShopChoice> choice = ParseShopChoice(text);
            if (!choice) throw CLI::ValidationError("expected none or greedy");
            // Reached only for a known word, so a refused one leaves the earlier choice as it was.
            options.shop = *choice;
        });
    play.add_option("--analytics", options.analytics,
                    "write the analytics events to this JSON-lines file (default: none written)");
    play.add_flag("--json", options.json, "one JSON object per line on stdout, for tools");
    play.add_flag("--quiet", options.quiet, "print nothing but errors");
    play.add_option("--record", options.record, "write a replay of the run to FILE");
    play.add_option("--shots", options.shots, "write pictures of the run to this folder (offscreen)");
    AddNumberOption(play, "--shot-every", options.shotEvery, kShotEvery,
                    "seconds of the run between pictures");
    // ReadClockOption throws with a message that already names `--clock`, hence
    // add_option_function instead of each(). For `+1d` it returns dayOffset 1 with `at` empty; for
    // a full date it sets `at` and leaves dayOffset 0.
    play.add_option_function<std::string>(
            "--clock", [&options](const std::string& text) { options.clock = ReadClockOption(text); },
            "local date and time the run starts at, 2027-01-05T10:00, or days from now, +1d (default: now)")
        ->type_name("WHEN");
}

void AddWindowOptions(CLI::App& window, WindowOptions& options) {
    window.add_option("--save", options.save, "preference store file (as for play)")
        ->default_str(DefaultSavePath());
    // The default size is written out in the help text only, so it has to be kept equal to the
    // width and height WindowOptions starts with.
    window.add_option("--size", "window size WxH (default 540x960)")
        ->each([&options](const std::string& text) {
            // One text fills two fields, which a plain bound option can't do: 540x960 stands for
            // width 540 and height 960.
            if (!ParseWindowSize(text, options.width, options.height))
                throw CLI::ValidationError("expected WxH, e.g. 540x960");
        });
    window.add_flag("--fullscreen", options.fullscreen, "the whole screen");
    window.add_flag("--autoplay", options.autoplay, "the autoplay player plays, at real-time speed");
    AddNumberOption(window, "--skill", options.skill, kSkill, "with --autoplay: share of the chances taken");
    AddNumberOption(window, "--seed", options.seed, kSeed, "seed of every random draw");
    window.add_option("--shot", options.shot, "write a PNG of frame --frames to this file and exit");
    // Means two things: with `--shot` it picks the frame to write, without it the frame after
    // which the window closes.
    AddNumberOption(window, "--frames", options.frames, kWindowFrames,
                    "frames to run, then the picture (--shot) or closing; 0: until closed");
    window.add_flag("--offscreen", options.offscreen, "draw without a display");
}

void AddSimulateOptions(CLI::App& simulate, SimulateOptions& options) {
    // The callbacks below run after this function has returned. Capturing `study` by reference is
    // still sound, because it refers to `options.study`, which the caller owns, and not to a local
    // object.
    StudySettings& study = options.study;
    AddNumberOption(simulate, "--runs", study.runs, kStudyRuns,
                    "runs in the whole study, each from a fresh save");
    AddNumberOption(simulate, "--levels", study.levels, kStudyLevels, "levels each run plays");
    simulate
        .add_option_function<std::string>(
            "--skill",
            [&study](const std::string& text) {
                // Takes both forms, a range such as 0..0.5 or a single skill such as 0.5. The
                // "0..1" given to default_str() is help text and must match what StudySettings
                // starts with.
                if (!ParseSkillRange(text, study.skill))
                    throw CLI::ValidationError("--skill must be A..B with 0 <= A <= B <= 1, or one skill");
            },
            "skills spread over the runs, or one skill for all")
        ->type_name("A..B")
        ->default_str("0..1");
    AddNumberOption(simulate, "--bands", study.bands, kStudyBands, "skill bands the results are grouped by");
    AddNumberOption(simulate, "--seed", study.seed, kSeed, "seed every run's seed is drawn from");
    AddNumberOption(simulate, "--time-limit", study.levelTimeLimit, kTimeLimit,
                    "game seconds after which a level is given up");
    // `name` is captured by value, since the loop variable has moved on by the time the callbacks
    // run.
    for (const char* name : {"ads", "shop"})
        simulate.add_option_function<std::string>(
            std::string("--") + name,
            [&study, name](const std::string& value) {
                // Kept as a pair of texts for the game: `--ads watch` adds {"ads", "watch"}. An
                // option that isn't given adds nothing.
                study.playSettings.push_back({name, value});
            },
            std::string("passed to the game as its '") + name + "' setting");
    AddNumberOption(simulate, "--jobs", options.jobs, kJobs,
                    "runs at once in worker processes; 0: one per core");
    simulate.add_option("--out", options.out, "output folder (CSV, JSON, SVG)")->capture_default_str();
    simulate
        .add_option_function<std::string>(
            "--shard",
            [&study](const std::string& text) {
                // K counts from 1: with 2/3 this process plays the second of three slices.
                if (!ParseShard(text, study.shard))
                    throw CLI::ValidationError("--shard must be K/N with 1 <= K <= N");
            },
            "play only the K-th of N slices of the runs (merge them later)")
        ->type_name("K/N")
        ->default_str("1/1");
    AddNumberOption(simulate, "--run-time-limit", options.runTimeLimit, kRunTimeLimit,
                    "wall seconds a run may take before it is stopped as hung; 0: 30 plus 10 per level");
    simulate.add_flag("--quiet", options.quiet, "no table on stdout");
}

void AddReplayOptions(CLI::App& replay, ReplayOptions& options) {
    // Without FILE the parse itself fails, so RunReplay isn't reached with an unset file.
    replay.add_option("FILE", options.file, "the replay")->required();
    replay.add_flag("--force", options.force, "play even when the content differs from the recording's");
    replay.add_flag("--quiet", options.quiet, "print nothing when the replay matches");
}

// What is left over when no command took it: an option nobody knows, a word
// where a command belongs, or a word after a command that takes none.
std::string LeftOverMessage(const std::vector<std::string>& left, bool commandGiven) {
    // Only the first word is named. `left` must not be empty; RunCommandLine checks that before it
    // calls.
    const std::string& first = left.front();
    // The dash is tested before `commandGiven`, so a mistyped option after a command is still
    // called an option. The empty() test covers an argument of "", which has no first character.
    if (!first.empty() && first.front() == '-') return "unknown option '" + first + "'";
    if (commandGiven) return "unexpected argument '" + first + "'";
    return "unknown command '" + first + "'";
}

// Returns the exit code, so a caller can report and leave in one statement.
int UsageError(std::ostream& err, const std::string& message) {
    err << "bladeroute: " << message << "\nRun 'bladeroute --help' for the commands and options.\n";
    return kExitBadInput;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App program{"Blade Route: a first-person sword-slicing action game, headless"};
    program.set_version_flag("--version", kVersion);
    program.footer(std::string(kExamples) + "\n" + kExitCodeTable);
    // Zero commands are let through the parse on purpose, so that the last line of this function
    // can answer with the list of commands.
    program.require_subcommand(0, 1);
    // Options of the program work after the command as well (`play --content DIR`).
    program.fallthrough();
    // Has to hold its default before the option is added, because capture_default_str() reads the
    // variable at that moment for the help.
    std::string contentRoot = DefaultContentRoot();
    program.add_option("--content", contentRoot, "content folder ($BR_CONTENT_DIR, else ./content)")
        ->capture_default_str();

    PlayOptions play;
    // A subcommand copies the fallthrough setting from its parent when it is added, so
    // program.fallthrough() must stay above this.
    CLI::App* playCommand = program.add_subcommand("play", "play levels through the autoplay player");
    AddPlayOptions(*playCommand, play);

    ReplayOptions replay;
    CLI::App* replayCommand = program.add_subcommand(
        "replay", "play a recorded run again and compare its state; exit 1 where it differs");
    AddReplayOptions(*replayCommand, replay);

    WindowOptions window;
    CLI::App* windowCommand = program.add_subcommand("window", "play in a window with the mouse");
    AddWindowOptions(*windowCommand, window);

    SimulateOptions simulate;
    CLI::App* simulateCommand = program.add_subcommand(
        "simulate", "a balance study: many seeded runs, win rates and coin curves per level");
    AddSimulateOptions(*simulateCommand, simulate);
    std::vector<std::string> mergeFolders;
    std::string mergeOut = "simulation";
    bool mergeQuiet = false;
    // Added under `simulate`, not under the program: `simulate merge a b` therefore marks both
    // commands as given, which matters for the order of the tests below.
    CLI::App* mergeCommand =
        simulateCommand->add_subcommand("merge", "combine the outputs of a study's shards");
    mergeCommand->add_option("DIR", mergeFolders, "output folders of the shards")->required();
    mergeCommand->add_option("--out", mergeOut, "output folder of the whole study")->capture_default_str();
    mergeCommand->add_flag("--quiet", mergeQuiet, "no table on stdout");

    std::vector<std::string> paths;
    CLI::App* validateCommand = program.add_subcommand("validate", "check content files");
    validateCommand->add_option("PATH", paths, "files to check (default: every content file)");

    CLI::App* schemaCommand = program.add_subcommand("schema", "print the JSON Schema of the content files");

    // Left-over words reach the program, which names them; no command takes any.
    program.allow_extras();
    for (CLI::App* command : {playCommand, replayCommand, windowCommand, simulateCommand, mergeCommand,
                              validateCommand, schemaCommand})
        command->allow_extras(false);

    // The help and version requests are ParseErrors too. Their handlers must come first, or
    // `--help` would be reported as a usage error.
    try {
        program.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return program.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return program.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return program.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // Doesn't use program.exit(), which would return CLI11's own number for each kind of error
        // instead of kExitBadInput.
        return UsageError(err, e.what());
    }
    if (!program.remaining().empty())
        return UsageError(err, LeftOverMessage(program.remaining(), !program.get_subcommands().empty()));

    // A command converts to true when it was given on the command line.
    if (*playCommand) {
        // Copied only after the parse, since `play --content DIR` may have changed contentRoot.
        play.content = contentRoot;
        return RunPlay(play);
    }
    if (*replayCommand) {
        replay.content = contentRoot;
        return RunReplay(replay);
    }
    if (*windowCommand) {
        window.content = contentRoot;
        return RunWindow(window);
    }
    // Must be tested before `simulate`, which is true as well when `merge` was given; the other
    // way round a merge would start a new study.
    if (*mergeCommand) return RunSimulateMerge(mergeFolders, mergeOut, mergeQuiet);
    if (*simulateCommand) {
        simulate.content = contentRoot;
        return RunSimulate(simulate);
    }
    // RunValidate answers 1 for unsound content, but as an exit code 1 is what `replay` uses for a
    // run that differs, so the result is translated.
    if (*validateCommand) return RunValidate(contentRoot, paths) == 0 ? kExitFinished : kExitBadInput;
    if (*schemaCommand) return RunSchema();
    return UsageError(err, "a command is needed: play, replay, window, simulate, validate or schema");
}

}  // namespace app
