/*
 * Keeps one digest and one live flag per recorded part, indexed as in the replay's part list.
 * Advance folds a checkpoint's changes into them, and Compare then holds a snapshot against the
 * result. Compare therefore needs Advance to have been called with the same checkpoint first, and
 * with each earlier one before it. Parts of the two runs are paired by identity hash, not by
 * position.
 */
#include "platform/replay/recorded_state.h"

#include <fmt/format.h>

namespace engine {

std::string StateDifference::Describe() const {
    switch (kind) {
        case Kind::Changed:
            return fmt::format("{} '{}' differs", PartKindName(part), name);
        case Kind::OnlyInReplay:
            return fmt::format("{} '{}' is only in the replay", PartKindName(part), name);
        case Kind::OnlyInRecording:
            return fmt::format("{} '{}' is only in the recording", PartKindName(part), name);
        case Kind::Order:
            return "every part agrees, but in another order";
    }
    return "the state differs";
}

// Nothing is live until a checkpoint says so. The match marks start at 0, which no comparison
// uses, since Compare counts up before marking.
RecordedState::RecordedState(const Replay& replay)
    : replay_(replay),
      digests_(replay.parts.size(), 0),
      live_(replay.parts.size(), false),
      matchedAt_(replay.parts.size(), 0) {
    // The recording gives each identity one index for the whole run; a part
    // defined by a later checkpoint is simply not live yet.
    for (std::uint32_t index = 0; index < replay.parts.size(); ++index)
        partByIdentity_.emplace(replay.parts[index].identity, index);
}

// Removals go first, so a part listed both as removed and as changed ends up live.
void RecordedState::Advance(const ReplayCheckpoint& checkpoint) {
    for (std::uint32_t index : checkpoint.removed) live_[index] = false;
    for (const PartDigest& change : checkpoint.changed) {
        digests_[change.part] = change.digest;
        live_[change.part] = true;
    }
}

std::optional<StateDifference> RecordedState::Compare(const ReplayCheckpoint& checkpoint,
                                                      const StateSnapshot& state) {
    if (state.Hash() == checkpoint.stateHash) return std::nullopt;
    // A fresh number makes all marks of earlier comparisons stale without clearing the vector.
    ++compares_;
    const std::vector<StatePart>& parts = state.parts();
    for (std::size_t position = 0; position < parts.size(); ++position) {
        const StatePart& part = parts[position];
        auto found = partByIdentity_.find(part.identity);
        // A part the recording knows but does not have at this checkpoint counts as absent too.
        if (found == partByIdentity_.end() || !live_[found->second])
            return StateDifference{StateDifference::Kind::OnlyInReplay, part.kind,
                                   state.DisplayName(position)};
        if (matchedAt_[found->second] == compares_) continue;  // the same identity twice: the first counts
        matchedAt_[found->second] = compares_;
        // The recording holds just the low 32 bits of a digest, so the snapshot's is cut to match.
        if (digests_[found->second] != std::uint32_t(part.digest))
            return StateDifference{StateDifference::Kind::Changed, part.kind, state.DisplayName(position)};
    }
    // Live parts left unmarked were not met in the snapshot; the one defined earliest is reported.
    for (std::uint32_t index = 0; index < live_.size(); ++index)
        if (live_[index] && matchedAt_[index] != compares_)
            return StateDifference{StateDifference::Kind::OnlyInRecording, replay_.parts[index].kind,
                                   DisplayName(index)};
    return StateDifference{StateDifference::Kind::Order, PartKind::Object, {}};
}

std::string RecordedState::DisplayName(std::uint32_t index) const {
    std::string name = replay_.parts[index].name;
    // Climbs to the top, prefixing each parent: "Enemy", "Route/Enemy", "Level2/Route/Enemy". It
    // ends because a parent's index is lower than its child's.
    for (std::uint32_t up = replay_.parts[index].parent; up != kNoPart; up = replay_.parts[up].parent)
        name = replay_.parts[up].name + "/" + name;
    return name;
}

}  // namespace engine
