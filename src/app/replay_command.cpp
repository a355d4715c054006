/*
 * Replays a recorded run and checks that the game reaches the same states. The file's header
 * supplies the seed, the settings and the save, a session without a player is stepped under the
 * recorded input, and the state is compared at each checkpoint until one differs or the frames are
 * done. Whatever makes a replay unusable is found before the first frame is stepped.
 */
#include "app/replay_command.h"

#include <fmt/core.h>

#include <memory>

#include "app/game_content.h"
#include "app/game_state.h"
#include "app/play_session.h"
#include "app/recording.h"
#include "app/replay_settings.h"
#include "platform/content/content_files.h"
#include "platform/replay/content_fingerprint.h"
#include "platform/replay/input_playback.h"
#include "platform/replay/recorded_state.h"
#include "platform/replay/replay_reader.h"
#include "platform/replay/save_snapshot.h"

namespace app {
namespace {

/// Says why the replay cannot be played and gives the exit code for it.
int Unusable(const std::string& file, const std::string& why) {
    fmt::print(stderr, "replay: {}: {}\n", file, why);
    return kReplayUnusable;
}

/// False when the content differs and `--force` was not given; says so either way.
bool CheckContent(const engine::Replay& replay, const ReplayOptions& options, const std::string& root) {
    const std::vector<std::string> differences = engine::ContentDifferences(
        replay.header.content, engine::FingerprintContent(engine::FolderContentFiles(root)));
    if (differences.empty()) return true;
    std::string list = differences.front();
    // At most five names are listed: eight differences give five names and "and 3 more".
    for (std::size_t i = 1; i < differences.size() && i < 5; ++i) list += ", " + differences[i];
    if (differences.size() > 5) list += fmt::format(" and {} more", differences.size() - 5);
    fmt::print(stderr, "replay: {}: recorded with other content (the content hash differs: {}){}\n",
               options.file, list,
               options.force ? "; playing it anyway (--force)" : "; give --force to play it anyway");
    return options.force;
}

/// "level 2, scene Level2": the level the recorded checkpoint belongs to and the scene it showed.
std::string WhereInRun(const engine::Replay& replay, const engine::ReplayCheckpoint& checkpoint,
                       const engine::RecordedState& recorded) {
    std::string where;
    // Relies on the levels being in order of their end frames. With ends at 900 and 2000, a
    // checkpoint at 900 belongs to the first level and one at 960 to the second; after the last
    // end no level is named.
    for (const engine::ReplayLevel& level : replay.levels)
        if (level.frame >= checkpoint.frame) {
            where = fmt::format("level {}, ", level.number);
            break;
        }
    const std::string scene =
        checkpoint.scene == engine::kNoPart ? "none" : recorded.DisplayName(checkpoint.scene);
    return where + "scene " + scene;
}

/// A recording checks the state at least every kCheckpointFrames frames; a file
/// with a longer stretch without checks (none at all, say) could only "match"
/// by checking nothing. Empty when every stretch is checked.
std::string UncheckedStretch(const engine::Replay& replay) {
    // Counting from 0 holds the first checkpoint to the same distance as the others.
    std::int64_t checkedAt = 0;
    for (const engine::ReplayCheckpoint& checkpoint : replay.checkpoints) {
        if (checkpoint.frame - checkedAt > kCheckpointFrames) break;
        checkedAt = checkpoint.frame;
    }
    // Catches both a gap that stopped the loop and an unchecked tail. Checks at 60 and 120 cover a
    // run of 150 frames, but with 300 frames and the next check at 300 the report says "from frame
    // 121 on".
    if (replay.frames - checkedAt <= kCheckpointFrames) return {};
    return fmt::format("garbled: no state checkpoint from frame {} on, though the run lasted {} frames",
                       checkedAt + 1, replay.frames);
}

}  // namespace

int RunReplay(const ReplayOptions& options) {
    engine::Replay replay;
    try {
        replay = engine::ReadReplayFile(options.file);
    } catch (const engine::ReplayFormatError& error) {
        return Unusable(options.file, error.what());
    }
    // Comes before the content is fingerprinted, so a file with gaps is turned down without
    // reading the content folder.
    if (const std::string gap = UncheckedStretch(replay); !gap.empty()) return Unusable(options.file, gap);
    const std::string root = options.content.empty() ? DefaultContentRoot() : options.content;
    if (!CheckContent(replay, options, root)) return kReplayUnusable;
    // Another version only earns a warning; the checkpoints decide whether the run still matches.
    if (replay.header.programVersion != BR_PROGRAM_VERSION)
        fmt::print(stderr, "replay: {}: recorded by version {}, this is {}\n", options.file,
                   replay.header.programVersion, BR_PROGRAM_VERSION);

    SessionSettings settings;
    settings.content = root;
    settings.seed = unsigned(replay.header.seed);
    settings.withAutoplay = false;  // the recorded input takes the player's place
    if (std::string why; !ApplyPlaySettings(replay.header.settings, settings, why))
        return Unusable(options.file, "cannot be played: " + why);
    // The run plays over a save rebuilt from the header. It is declared before the session because
    // it must outlive it.
    std::unique_ptr<engine::PreferenceStore> save = engine::RestoreSaveSnapshot(replay.header.save);
    PlaySession session(*save, settings);
    if (!session.ok()) return Unusable(options.file, "the game could not start on this content");
    // Built on the session's world, so it is declared after the session and destroyed before it.
    engine::InputPlayback input(session.world(), replay.inputs);

    engine::RecordedState recorded(replay);
    engine::StateSnapshot state;
    // Moves forward only, so the checkpoints have to be in ascending frame order.
    auto next = replay.checkpoints.begin();
    // Starts at 1 because the recorder takes its checkpoints after a step, when the first frame
    // already counts as 1.
    for (std::int64_t frame = 1; frame <= replay.frames; ++frame) {
        session.Step();
        for (; next != replay.checkpoints.end() && next->frame == frame; ++next) {
            // The recorded side is brought up to this checkpoint before Compare and WhereInRun
            // read it.
            recorded.Advance(*next);
            TakeGameState(session, *save, state);
            if (const auto difference = recorded.Compare(*next, state)) {
                fmt::print("replay differs at frame {} ({}): {}\n", frame,
                           WhereInRun(replay, *next, recorded), difference->Describe());
                // Stops at the first difference.
                return kReplayDiffers;
            }
        }
    }
    // Quiet silences only the success line; a difference is printed regardless.
    if (!options.quiet)
        fmt::print("replay matches: {} frames, {} levels\n", replay.frames, replay.levels.size());
    return kReplayMatches;
}

}  // namespace app
