#pragma once
// Writes a replay as the run goes: the header when it opens, then one record
// per frame whose input changed, per checkpoint and per level end, and at the
// finish an end record with the frame count and a checksum of every byte
// before it. Records are buffered and reach the stream in large pieces.
//
// A checkpoint is written as changes to the one before: parts seen for the
// first time are defined (parent, kind, name), then the parts that went away,
// then the parts that are new, back or whose digest changed, each with the
// low 32 bits of its digest. An idle frame costs nothing; a still object
// costs nothing after its first checkpoint.

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "platform/replay/byte_writer.h"
#include "platform/replay/fnv_hash.h"
#include "platform/replay/replay_data.h"
#include "platform/replay/state_snapshot.h"

namespace engine {

class ReplayWriter {
public:
    /// Writes the header to `out`, which must outlive the writer.
    ReplayWriter(std::ostream& out, const ReplayHeader& header);

    /// The input frame `frame` received; written only when it differs from the last one written.
    void Input(std::int64_t frame, const RawInput& input);
    /// The state after frame `frame`.
    void Checkpoint(std::int64_t frame, const StateSnapshot& state);
    /// A level ended after frame `level.frame`.
    void Level(const ReplayLevel& level);
    /// Writes the end record and flushes; false when the stream failed at any point.
    bool Finish(std::int64_t frames);

    /// Bytes written so far, buffered ones included.
    std::size_t size() const { return flushed_ + buffer_.bytes().size(); }

private:
    void BeginRecord(ReplayRecord tag, std::int64_t frame);
    void FlushIfLarge();
    void Flush();
    std::uint32_t DefinePart(const StateSnapshot& state, std::size_t position);
    /// Gives each part of `state` its index (defining new ones) and lists what changed since the
    /// checkpoint before in `changed_` and `removed_`.
    void MatchParts(const StateSnapshot& state);
    void WriteCheckpoint(std::int64_t frame, const StateSnapshot& state);

    std::ostream& out_;
    ByteWriter buffer_;
    FnvHash checksum_;
    std::size_t flushed_ = 0;
    std::int64_t lastFrame_ = 0;
    RawInput lastInput_;

    // What the checkpoint before held, by part index.
    std::unordered_map<std::uint64_t, std::uint32_t> partByIdentity_;
    std::vector<std::uint32_t> digests_;
    std::vector<std::uint32_t> seenAt_;    // checkpoint count when last seen; 0 never
    std::vector<std::uint32_t> live_;      // parts live at the checkpoint before, ascending
    std::vector<std::uint32_t> partAt_;    // reused: part index of each snapshot position
    std::vector<PartDigest> changed_;      // reused
    std::vector<std::uint32_t> removed_;   // reused
    std::vector<std::uint32_t> newParts_;  // reused: snapshot positions defined this checkpoint
    std::uint32_t checkpoints_ = 0;
};

/// Which pieces of the input differ between `before` and `now`, as an input record's mask.
std::uint8_t InputChangeMask(const RawInput& before, const RawInput& now);

}  // namespace engine
