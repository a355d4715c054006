#pragma once
// The state as a replay recorded it, rebuilt checkpoint by checkpoint while
// the replay runs, and compared with the state the replay reaches. The state
// hash decides whether the two agree; when they do not, the parts' digests
// name the first part that differs, in the order the replay meets them.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/replay/replay_data.h"
#include "platform/replay/state_snapshot.h"

namespace engine {

/// The first part where a replay parts from its recording.
struct StateDifference {
    enum class Kind {
        Changed,          ///< both runs have the part, with other values
        OnlyInReplay,     ///< the replay has a part the recording did not
        OnlyInRecording,  ///< the recording had a part the replay lacks
        Order,            ///< every part agrees, but they came in another order
    };
    Kind kind = Kind::Changed;
    PartKind part = PartKind::Object;
    std::string name;  ///< the part's full name ("Level2/Route/Enemy", "Money")

    /// "object 'Level2/Route/Enemy' differs", "save key 'Money' is only in the recording", ...
    std::string Describe() const;
};

class RecordedState {
public:
    /// `replay` must outlive this.
    explicit RecordedState(const Replay& replay);

    /// Applies the next checkpoint's changes; checkpoints come in file order.
    void Advance(const ReplayCheckpoint& checkpoint);
    /// None when `state` agrees with the checkpoint last advanced to, else the first difference.
    std::optional<StateDifference> Compare(const ReplayCheckpoint& checkpoint, const StateSnapshot& state);
    /// Full name of recorded part `index` ("Level2/Route/Enemy[1]").
    std::string DisplayName(std::uint32_t index) const;

private:
    const Replay& replay_;
    std::unordered_map<std::uint64_t, std::uint32_t> partByIdentity_;
    std::vector<std::uint32_t> digests_;
    std::vector<bool> live_;
    std::vector<std::uint32_t> matchedAt_;  // compare count when a replay part matched it
    std::uint32_t compares_ = 0;
};

}  // namespace engine
