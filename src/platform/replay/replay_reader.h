#pragma once
// Reads a whole replay into memory and checks it on the way: the magic, a
// format version this program knows, every count against the bytes left,
// every index against the tables read so far, frames in order, and last the
// checksum over every byte. Any fault throws ReplayFormatError with a message
// that says what is wrong and at which byte; nothing in the input can make
// the reader crash, loop or allocate far beyond the file's own size.

#include <string>
#include <string_view>

#include "platform/replay/byte_reader.h"
#include "platform/replay/replay_data.h"

namespace engine {

/// The replay in `bytes`; throws ReplayFormatError.
Replay ReadReplay(std::string_view bytes);
/// The replay in the file at `path`; throws ReplayFormatError, also when the file cannot be read.
Replay ReadReplayFile(const std::string& path);

}  // namespace engine
