#pragma once
// Moving an unreadable save out of the way, so the game can start a fresh one
// at the same place while the old file stays on disk for a look later.

#include <string>

namespace engine {

struct QuarantineResult {
    std::string movedTo;  ///< new name of the save; empty when it stayed in place
    std::string error;    ///< why the save or a companion could not move; empty on success
};

/// Renames `path` to `<path>.corrupt-<unix time>` (with "-2", "-3", ... added
/// when that name is taken), and its "-wal" and "-shm" companions along with
/// it: a stale log left beside a fresh save would be read into it.
QuarantineResult MoveSaveAside(const std::string& path);

}  // namespace engine
