#pragma once
// The program's exit codes: one table for every command, shown in `--help`
// and in the README.

namespace app {

enum ExitCode : int {
    kExitFinished = 0,  ///< every level played was won or lost (or --frames stopped the run); a check passed
    kExitTimedOut = 1,  ///< a level was given up after its time limit; a study's run crashed or hung
    kExitBadInput = 2,  ///< bad arguments, bad content, or a save in use by another game
    kExitNotSaved = 3,  ///< the run's progress could not be saved (wins over 1)
};

/// The table as `--help` prints it.
inline constexpr const char* kExitCodeTable = R"(
Exit codes:
  0  finished: every level was won or lost, or --frames stopped the run
  1  a level timed out; for replay: the replayed state differs from the recording;
     for simulate: a run crashed or hung (the others were played)
  2  bad arguments, bad content, a save in use by another game, or an unusable replay
  3  progress not saved (the save, or the replay asked for, could not be written); wins over 1)";

}  // namespace app
