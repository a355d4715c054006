/*
 * Turns a run into a header and a chain of tagged records, each dated by its distance in frames
 * from the one before, so calls must come in frame order with Finish last. Checkpoint first
 * matches the snapshot against the part tables kept between checkpoints, then writes the
 * differences. Flush passes the same bytes to the checksum and the stream, which keeps the two in
 * step.
 */
#include "platform/replay/replay_writer.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// The variant's index is the type tag in the file, so reordering the alternatives of
// PreferenceValue would change what existing replays mean.
void WriteValue(ByteWriter& out, const PreferenceValue& value) {
    out.U8(std::uint8_t(value.index()));
    if (const int* number = std::get_if<int>(&value)) out.SignedVarint(*number);
    if (const float* real = std::get_if<float>(&value)) out.Float(*real);
    if (const std::string* text = std::get_if<std::string>(&value)) out.String(*text);
}

// Sorted ascending indices as gaps: the first as it is, each next one as its distance minus one.
template <class Index>
void WriteAscending(ByteWriter& out, const std::vector<Index>& items, auto indexOf, auto writeRest) {
    out.Varint(items.size());
    std::uint64_t next = 0;
    for (const Index& item : items) {
        const std::uint32_t index = indexOf(item);
        // Indices 3, 4, 9 go out as 3, 0, 4. They must rise strictly: a repeat would make this
        // unsigned difference wrap to a huge number.
        out.Varint(index - next);
        next = std::uint64_t(index) + 1;
        writeRest(item);
    }
}

}  // namespace

std::uint8_t InputChangeMask(const RawInput& before, const RawInput& now) {
    std::uint8_t mask = 0;
    for (int p = 0; p < RawInput::kPointers; ++p) {
        const RawInput::Pointer& was = before.pointers[std::size_t(p)];
        const RawInput::Pointer& is = now.pointers[std::size_t(p)];
        if (was.down != is.down || was.canceled != is.canceled) mask |= PointerStateBit(p);
        if (was.position != is.position) mask |= PointerPositionBit(p);
    }
    if (before.keys != now.keys) mask |= kKeysBit;
    return mask;
}

ReplayWriter::ReplayWriter(std::ostream& out, const ReplayHeader& header) : out_(out) {
    buffer_.Reserve(2 * kFlushBytes);  // a checkpoint's records land in room made here, not mid-run
    for (char c : kReplayMagic) buffer_.U8(std::uint8_t(c));
    buffer_.Varint(header.formatVersion);
    buffer_.String(header.programVersion);
    buffer_.Varint(header.seed);
    buffer_.Varint(header.settings.size());
    for (const ReplaySetting& setting : header.settings) {
        buffer_.String(setting.name);
        buffer_.String(setting.value);
    }
    buffer_.Varint(header.content.size());
    for (const ContentFileHash& file : header.content) {
        buffer_.String(file.path);
        buffer_.U64(file.hash);
    }
    buffer_.Varint(header.save.size());
    for (const SavedValue& saved : header.save) {
        buffer_.String(saved.key);
        WriteValue(buffer_, saved.value);
    }
    Flush();
}

// Records at frames 120, 120 and 180 store 120, 0 and 60. A frame below lastFrame_ would turn into
// a huge unsigned distance.
void ReplayWriter::BeginRecord(ReplayRecord tag, std::int64_t frame) {
    buffer_.U8(std::uint8_t(tag));
    buffer_.Varint(std::uint64_t(frame - lastFrame_));
    lastFrame_ = frame;
}

void ReplayWriter::Input(std::int64_t frame, const RawInput& input) {
    const std::uint8_t mask = InputChangeMask(lastInput_, input);
    if (mask == 0) return;  // an idle frame costs nothing
    BeginRecord(ReplayRecord::Input, frame);
    buffer_.U8(mask);
    for (int p = 0; p < RawInput::kPointers; ++p) {
        const RawInput::Pointer& pointer = input.pointers[std::size_t(p)];
        // The byte holds down in bit 0 and canceled in bit 1, so both set gives 3.
        if (mask & PointerStateBit(p))
            buffer_.U8(std::uint8_t(pointer.down) | std::uint8_t(pointer.canceled << 1));
        if (mask & PointerPositionBit(p)) {
            buffer_.Float(pointer.position.x);
            buffer_.Float(pointer.position.y);
        }
    }
    if (mask & kKeysBit) buffer_.Varint(input.keys.to_ullong());
    lastInput_ = input;
    FlushIfLarge();
}

// Indices are handed out in order and not reused when a part goes away. The file does not store
// them: a part's index follows from its place among all definitions so far.
std::uint32_t ReplayWriter::DefinePart(const StateSnapshot& state, std::size_t position) {
    const StatePart& part = state.parts()[position];
    const auto index = std::uint32_t(digests_.size());
    partByIdentity_.emplace(part.identity, index);
    digests_.push_back(0);
    seenAt_.push_back(0);
    newParts_.push_back(std::uint32_t(position));
    return index;
}

void ReplayWriter::Checkpoint(std::int64_t frame, const StateSnapshot& state) {
    MatchParts(state);
    WriteCheckpoint(frame, state);
    FlushIfLarge();
}

void ReplayWriter::MatchParts(const StateSnapshot& state) {
    ++checkpoints_;
    partAt_.clear();
    changed_.clear();
    removed_.clear();
    newParts_.clear();
    const std::vector<StatePart>& parts = state.parts();
    for (std::size_t position = 0; position < parts.size(); ++position) {
        auto found = partByIdentity_.find(parts[position].identity);
        const bool known = found != partByIdentity_.end();
        const std::uint32_t index = known ? found->second : DefinePart(state, position);
        // Repeated identities get an entry too, so partAt_ lines up with the snapshot's positions.
        partAt_.push_back(index);
        if (seenAt_[index] == checkpoints_) continue;  // the same identity twice: the first one counts
        // At the first checkpoint checkpoints_ - 1 is 0, the same as a new part's seenAt_; without
        // the test of known, a new part with digest 0 would go unlisted. A part seen at
        // checkpoints 3 and 5 but not 4 is listed again at 5, even with the same digest.
        const bool wasLive = known && seenAt_[index] == checkpoints_ - 1;
        const auto digest = std::uint32_t(parts[position].digest);
        if (!wasLive || digests_[index] != digest) changed_.push_back({index, digest});
        digests_[index] = digest;
        seenAt_[index] = checkpoints_;
    }
    // live_ still holds the checkpoint before, in ascending order, so removed_ comes out
    // ascending; this has to run before live_ is replaced.
    for (std::uint32_t index : live_)
        if (seenAt_[index] != checkpoints_) removed_.push_back(index);
    live_.assign(partAt_.begin(), partAt_.end());
    std::sort(live_.begin(), live_.end());
    live_.erase(std::unique(live_.begin(), live_.end()), live_.end());
    // Parts were met in snapshot order, but WriteAscending needs index order.
    std::sort(changed_.begin(), changed_.end(),
              [](const PartDigest& a, const PartDigest& b) { return a.part < b.part; });
}

void ReplayWriter::WriteCheckpoint(std::int64_t frame, const StateSnapshot& state) {
    BeginRecord(ReplayRecord::Checkpoint, frame);
    const std::uint32_t scene = state.scenePart() == kNoPart ? kNoPart : partAt_[state.scenePart()];
    buffer_.Varint(std::uint64_t(scene) + 1);  // 0: no scene
    buffer_.U64(state.Hash());
    buffer_.Varint(newParts_.size());
    // A parent sits before its children in the snapshot, so its index is already defined when a
    // child names it. Index 0 is written as 1 because 0 means no parent.
    for (std::uint32_t position : newParts_) {
        const StatePart& part = state.parts()[position];
        buffer_.Varint(part.parent == kNoPart ? 0 : std::uint64_t(partAt_[part.parent]) + 1);
        buffer_.U8(std::uint8_t(part.kind));
        buffer_.String(StateSnapshot::SegmentName(part.name, part.duplicate));
    }
    WriteAscending(
        buffer_, removed_, [](std::uint32_t index) { return index; }, [](std::uint32_t) {});
    // Definitions carry no digest; a new part is also in changed_ and gets its first one here.
    WriteAscending(
        buffer_, changed_, [](const PartDigest& item) { return item.part; },
        [this](const PartDigest& item) { buffer_.U32(item.digest); });
}

void ReplayWriter::Level(const ReplayLevel& level) {
    BeginRecord(ReplayRecord::Level, level.frame);
    buffer_.SignedVarint(level.number);
    buffer_.String(level.scene);
    buffer_.String(level.outcome);
    FlushIfLarge();
}

bool ReplayWriter::Finish(std::int64_t frames) {
    BeginRecord(ReplayRecord::End, frames);
    // The end record must be flushed before the checksum is read. The checksum itself goes
    // straight to the stream, so it does not cover its own bytes.
    Flush();
    ByteWriter tail;
    tail.U64(checksum_.value());
    out_.write(tail.bytes().data(), std::streamsize(tail.bytes().size()));
    flushed_ += tail.bytes().size();
    out_.flush();
    // Stream error flags stay set, so this one test also catches earlier failed writes.
    return bool(out_);
}

void ReplayWriter::FlushIfLarge() {
    if (buffer_.bytes().size() >= kFlushBytes) Flush();
}

void ReplayWriter::Flush() {
    const std::string& bytes = buffer_.bytes();
    checksum_.Bytes(bytes.data(), bytes.size());
    out_.write(bytes.data(), std::streamsize(bytes.size()));
    flushed_ += bytes.size();
    buffer_.Clear();
}

}  // namespace engine
