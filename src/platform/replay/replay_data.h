#pragma once
// What a replay holds: the header (who made it, from what content, with which
// seed, settings and save), the input of every frame that changed it, the
// state checkpoints and the ends of levels. The byte layout is written by
// ReplayWriter, read back by ReadReplay and documented in the README.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"

namespace engine {

/// Version of the byte layout this program writes and the newest it reads.
inline constexpr std::uint32_t kReplayFormatVersion = 1;
/// First eight bytes of every replay.
inline constexpr std::string_view kReplayMagic = "BRREPLAY";
/// No part: a part at the top of its tree.
inline constexpr std::uint32_t kNoPart = 0xffffffffu;

/// Record tags of the byte layout.
enum class ReplayRecord : std::uint8_t { End = 0, Input = 1, Checkpoint = 2, Level = 3 };
/// Bits of an input record's change mask: per pointer its state (down, cancelled)
/// and its position, then the keys.
constexpr std::uint8_t PointerStateBit(int pointer) { return std::uint8_t(1u << (2 * pointer)); }
constexpr std::uint8_t PointerPositionBit(int pointer) { return std::uint8_t(2u << (2 * pointer)); }
inline constexpr std::uint8_t kKeysBit = 1u << (2 * RawInput::kPointers);

/// A setting that changes play, as name=value text ("skill" = "1").
struct ReplaySetting {
    std::string name, value;
    friend bool operator==(const ReplaySetting&, const ReplaySetting&) = default;
};

/// One content file and the hash of its bytes.
struct ContentFileHash {
    std::string path;  ///< relative to the content root ("scenes/Level1.json")
    std::uint64_t hash = 0;
    friend bool operator==(const ContentFileHash&, const ContentFileHash&) = default;
};

/// One key of the save as it was when the run began.
struct SavedValue {
    std::string key;
    PreferenceValue value;  ///< int, float or string; never monostate
    friend bool operator==(const SavedValue&, const SavedValue&) = default;
};

struct ReplayHeader {
    std::uint32_t formatVersion = kReplayFormatVersion;
    std::string programVersion;
    std::uint64_t seed = 1;
    std::vector<ReplaySetting> settings;   ///< in the order the recording gave them
    std::vector<ContentFileHash> content;  ///< sorted by path
    std::vector<SavedValue> save;          ///< sorted by key

    /// The value of setting `name`, or null when the run did not record it.
    const std::string* Setting(std::string_view name) const;
};

/// The input a frame received, recorded where it differs from the frame before.
struct InputFrame {
    std::int64_t frame = 0;  ///< 1 is the run's first frame
    RawInput input;
};

/// What a part of the state is.
enum class PartKind : std::uint8_t {
    Scene = 1,       ///< a loaded scene; its objects hang under it
    Object = 2,      ///< an active object; its digest is its local transform
    Preference = 3,  ///< a key of the save; its digest is its kind and value
    Value = 4,       ///< a named value the program adds (a flag, a balance)
};

/// "scene", "object", "save key" or "value".
const char* PartKindName(PartKind kind);

/// A part as first seen: where it hangs and its own name.
struct PartDefinition {
    std::uint32_t parent = kNoPart;  ///< index of an earlier part (objects only)
    PartKind kind = PartKind::Object;
    std::string name;  ///< the object's name ("Enemy", "Enemy[1]" for a second sibling of that name)
    std::uint64_t identity = 0;  ///< the hash both runs compute for this part; see StateSnapshot
};

/// A part's digest at a checkpoint: the low 32 bits of its 64-bit digest.
struct PartDigest {
    std::uint32_t part = 0;
    std::uint32_t digest = 0;
};

/// The state after one frame, as changes to the checkpoint before.
struct ReplayCheckpoint {
    std::int64_t frame = 0;
    std::uint32_t scene = kNoPart;       ///< part of the active scene
    std::uint64_t stateHash = 0;         ///< over every part's full digest, in order
    std::uint32_t firstNewPart = 0;      ///< parts defined here start at this index
    std::vector<std::uint32_t> removed;  ///< parts live before, gone now; ascending
    std::vector<PartDigest> changed;     ///< parts new, back or different; ascending
};

/// The end of a level.
struct ReplayLevel {
    std::int64_t frame = 0;
    int number = 0;  ///< the level number the player saw
    std::string scene;
    std::string outcome;  ///< "won", "lost", "timeout"
};

struct Replay {
    ReplayHeader header;
    std::vector<InputFrame> inputs;             ///< ascending frames
    std::vector<PartDefinition> parts;          ///< in order of definition
    std::vector<ReplayCheckpoint> checkpoints;  ///< ascending frames
    std::vector<ReplayLevel> levels;            ///< ascending frames
    std::int64_t frames = 0;                    ///< frames the run took in all
};

}  // namespace engine
