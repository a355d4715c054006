#pragma once
// The content a run used, as one hash per file, so a replay can tell whether
// it plays on the content it was recorded with, and name the files that differ.

#include <string>
#include <vector>

#include "platform/content/content_files.h"
#include "platform/replay/replay_data.h"

namespace engine {

/// "build_list.json" and every .json file under assets/, templates/ and scenes/, sorted by path.
std::vector<ContentFileHash> FingerprintContent(const ContentFiles& files);

/// What differs from `recorded` in `current`, one line per file ("scenes/Level2.json changed",
/// "... is missing", "... is new"), in path order; empty when they agree.
std::vector<std::string> ContentDifferences(const std::vector<ContentFileHash>& recorded,
                                            const std::vector<ContentFileHash>& current);

}  // namespace engine
