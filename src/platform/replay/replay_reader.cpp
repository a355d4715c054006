/*
 * Parses a whole replay held in memory, validating each value before it is stored. The magic,
 * version and header come first, then tagged records until the end record, whose checksum closes
 * the file. Records are deltas, so the parser carries the last frame, the last input and the set
 * of live parts from one to the next. Any failure leaves by a ReplayFormatError, and no partial
 * replay is returned.
 */
#include "platform/replay/replay_reader.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/replay/fnv_hash.h"
#include "platform/replay/state_snapshot.h"

namespace engine {
namespace {

// Frames beyond this are garbled: a run of a thousand years at 60 frames per second.
constexpr std::int64_t kMostFrames = std::int64_t(1) << 41;

class Parser {
public:
    // Both members view the caller's buffer: `in_` moves through it, while `bytes_` keeps the
    // whole for the magic and the checksum.
    explicit Parser(std::string_view bytes) : bytes_(bytes), in_(bytes) {}

    // Good for one call, as the result is moved out. Input that stops before an end record makes
    // the next read throw, so the loop cannot run on.
    Replay Parse() {
        ReadMagicAndVersion();
        ReadHeader();
        while (ReadRecord()) {
        }
        return std::move(replay_);
    }

private:
    void ReadMagicAndVersion() {
        // substr shortens itself to what is there, so a file of three bytes is reported as no
        // replay instead of as a truncated one.
        if (bytes_.substr(0, kReplayMagic.size()) != kReplayMagic)
            throw ReplayFormatError(fmt::format("not a replay: it does not begin with \"{}\"", kReplayMagic));
        in_.Take(kReplayMagic.size());
        const std::uint64_t version = in_.Varint();
        if (version == 0) in_.Fail("garbled: format version 0");
        // Checked before anything else is read, since a newer layout could not be parsed by the
        // rules below.
        if (version > kReplayFormatVersion)
            throw ReplayFormatError(fmt::format(
                "made by a newer program: format version {}, this program reads versions up to {}", version,
                kReplayFormatVersion));
        replay_.header.formatVersion = std::uint32_t(version);
    }

    void ReadHeader() {
        ReplayHeader& header = replay_.header;
        header.programVersion = in_.String();
        header.seed = in_.Varint();
        // The smallest setting is two empty strings, one length byte each.
        header.settings.resize(in_.Count(2));
        for (ReplaySetting& setting : header.settings) {
            setting.name = in_.String();
            setting.value = in_.String();
        }
        // One length byte plus an eight-byte hash is the least a file entry takes.
        header.content.resize(in_.Count(9));
        for (ContentFileHash& file : header.content) {
            file.path = in_.String();
            file.hash = in_.U64();
        }
        // At least a key length, a kind byte and one byte of value.
        header.save.resize(in_.Count(3));
        for (SavedValue& saved : header.save) {
            saved.key = in_.String();
            saved.value = ReadValue();
        }
    }

    PreferenceValue ReadValue() {
        const std::uint8_t kind = in_.U8();
        switch (kind) {
            case 1: {
                const std::int64_t number = in_.SignedVarint();
                // Tested at 64 bits, because the narrowing to int would hide an excess.
                if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
                    in_.Fail("garbled: a saved number out of range");
                return int(number);
            }
            case 2:
                return in_.Float();
            case 3:
                return std::string(in_.String());
            default:
                in_.Fail(fmt::format("garbled: unknown kind {} of a saved value", kind));
        }
    }

    // Each record stores its distance from the record before, whatever its type: frames 5, 5, 9
    // are written as 5, 0, 4. Comparing the distance with the room left keeps the addition from
    // overflowing.
    std::int64_t NextFrame() {
        const std::uint64_t delta = in_.Varint();
        if (delta > std::uint64_t(kMostFrames - frame_)) in_.Fail("garbled: a frame number too large");
        frame_ += std::int64_t(delta);
        return frame_;
    }

    // Returns false only after the end record. An unknown tag matches no case and falls through to
    // the failure at the bottom.
    bool ReadRecord() {
        const std::uint8_t tag = in_.U8();
        const std::int64_t frame = NextFrame();
        // Frames count from 1: whatever a record says of frame 0 no frame would ever reach.
        if (frame < 1 && ReplayRecord(tag) != ReplayRecord::End)
            in_.Fail("garbled: a record before the first frame");
        switch (ReplayRecord(tag)) {
            case ReplayRecord::Input:
                ReadInput(frame);
                return true;
            case ReplayRecord::Checkpoint:
                ReadCheckpoint(frame);
                return true;
            case ReplayRecord::Level:
                ReadLevel(frame);
                return true;
            case ReplayRecord::End:
                ReadEnd(frame);
                return false;
        }
        in_.Fail(fmt::format("garbled: unknown record {}", tag));
    }

    void ReadInput(std::int64_t frame) {
        // Strictly ascending: a frame gets at most one input record, whereas checkpoints may share
        // a frame.
        if (!replay_.inputs.empty() && frame <= replay_.inputs.back().frame)
            in_.Fail("garbled: input for a frame already played");
        const std::uint8_t mask = in_.U8();
        // An empty mask would record no change, and the keys bit is the highest one defined. With
        // two pointers it would be 16, making 1 to 31 the valid masks.
        if (mask == 0 || mask >= 2 * kKeysBit) in_.Fail(fmt::format("garbled: input change mask {}", mask));
        for (int p = 0; p < RawInput::kPointers; ++p) {
            // Changes are applied to the running input, so whatever the mask leaves out keeps its
            // value from the previous record.
            RawInput::Pointer& pointer = input_.pointers[std::size_t(p)];
            if (mask & PointerStateBit(p)) {
                const std::uint8_t state = in_.U8();
                // Bit 0 is down and bit 1 is cancelled, so 3 means both.
                if (state > 3) in_.Fail(fmt::format("garbled: pointer state {}", state));
                pointer.down = state & 1;
                pointer.canceled = state & 2;
            }
            if (mask & PointerPositionBit(p)) {
                pointer.position.x = in_.Float();
                pointer.position.y = in_.Float();
            }
        }
        if (mask & kKeysBit) {
            const std::uint64_t keys = in_.Varint();
            // Any bit left after the shift belongs to no known key. The shift needs Key::Count to
            // stay below 64.
            if (keys >> std::size_t(Key::Count)) in_.Fail("garbled: an unknown key");
            input_.keys = decltype(input_.keys)(keys);
        }
        replay_.inputs.push_back({frame, input_});
    }

    std::uint32_t ReadPartIndex(std::string_view what) {
        return std::uint32_t(in_.Below(replay_.parts.size(), what));
    }

    void ReadPartDefinition() {
        // Stored as index plus one, with 0 for no parent. With three parts read, 0 to 3 are
        // accepted, so a parent always precedes its child and no cycle can form.
        const std::uint64_t parent = in_.Below(replay_.parts.size() + 1, "parent part");
        const std::uint8_t kind = in_.U8();
        if (kind < std::uint8_t(PartKind::Scene) || kind > std::uint8_t(PartKind::Value))
            in_.Fail(fmt::format("garbled: unknown part kind {}", kind));
        PartDefinition part;
        part.kind = PartKind(kind);
        part.name = in_.String();
        if ((part.kind == PartKind::Object) != (parent != 0))
            in_.Fail("garbled: only objects hang under another part");
        if (parent != 0) {
            part.parent = std::uint32_t(parent - 1);
            // Identities are not in the file; they are recomputed here from the parent's identity
            // and the name.
            part.identity = StateSnapshot::ChildIdentity(replay_.parts[part.parent].identity, part.name, 0);
        } else {
            part.identity = StateSnapshot::TopIdentity(part.kind, part.name);
        }
        replay_.parts.push_back(std::move(part));
        // Keeps `live_` as long as the part list; the part becomes live when its digest is read.
        live_.push_back(false);
    }

    // Ascending indices written as gaps; each must name a part read so far.
    template <class ReadItem>
    void ReadAscending(std::size_t minimumItemBytes, ReadItem readItem) {
        const std::size_t count = in_.Count(minimumItemBytes);
        std::uint64_t next = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t gap = in_.Varint();
            // Testing the gap alone first keeps a huge one from wrapping the sum around.
            if (gap >= replay_.parts.size() || next + gap >= replay_.parts.size())
                in_.Fail("garbled: a part index out of range");
            const auto index = std::uint32_t(next + gap);
            // Starting past the last index rules out repeats: gaps 2, 0, 3 give indices 2, 3, 7.
            next = std::uint64_t(index) + 1;
            readItem(index);
        }
    }

    void ReadCheckpoint(std::int64_t frame) {
        if (!replay_.checkpoints.empty() && frame < replay_.checkpoints.back().frame)
            in_.Fail("garbled: checkpoints out of order");
        ReplayCheckpoint checkpoint;
        checkpoint.frame = frame;
        // Can be checked only after the definitions below, as this checkpoint may itself define
        // the scene.
        const std::uint64_t scene = in_.Varint();
        checkpoint.stateHash = in_.U64();
        checkpoint.firstNewPart = std::uint32_t(replay_.parts.size());
        // A definition takes at least a parent, a kind and a name length.
        const std::size_t definitions = in_.Count(3);
        for (std::size_t i = 0; i < definitions; ++i) ReadPartDefinition();
        if (scene > replay_.parts.size()) in_.Fail("garbled: the active scene is no part");
        checkpoint.scene = scene == 0 ? kNoPart : std::uint32_t(scene - 1);
        if (checkpoint.scene != kNoPart && replay_.parts[checkpoint.scene].kind != PartKind::Scene)
            in_.Fail("garbled: the active scene is no scene");
        // Must run before the changed list, in the order RecordedState::Advance applies them. A
        // part defined just above is not live yet, so it cannot be removed here.
        ReadAscending(1, [&](std::uint32_t index) {
            if (!live_[index]) in_.Fail("garbled: a part removed that was not there");
            live_[index] = false;
            checkpoint.removed.push_back(index);
        });
        // One byte of gap and a four-byte digest at least.
        ReadAscending(5, [&](std::uint32_t index) {
            checkpoint.changed.push_back({index, in_.U32()});
            live_[index] = true;
        });
        // Without a digest, a new part would have no state to compare with.
        for (std::uint32_t index = checkpoint.firstNewPart; index < replay_.parts.size(); ++index)
            if (!live_[index]) in_.Fail("garbled: a part defined without its digest");
        replay_.checkpoints.push_back(std::move(checkpoint));
    }

    void ReadLevel(std::int64_t frame) {
        ReplayLevel level;
        level.frame = frame;
        const std::int64_t number = in_.SignedVarint();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            in_.Fail("garbled: a level number out of range");
        level.number = int(number);
        level.scene = in_.String();
        level.outcome = in_.String();
        replay_.levels.push_back(std::move(level));
    }

    void ReadEnd(std::int64_t frame) {
        replay_.frames = frame;
        // Taken before the checksum is read: the hash covers everything up to it, including the
        // end record's tag and frame.
        const std::size_t checked = in_.offset();
        const std::uint64_t checksum = in_.U64();
        if (!in_.AtEnd()) in_.Fail("garbled: bytes after the end record");
        // Compared last, so damage that breaks the structure is reported with its offset first.
        if (checksum != FnvHash().Bytes(bytes_.data(), checked).value())
            throw ReplayFormatError("damaged: the checksum does not match the contents");
    }

    std::string_view bytes_;
    ByteReader in_;
    Replay replay_;
    // Full input as of the last input record.
    RawInput input_;
    // Frame of the last record, the base for the next distance.
    std::int64_t frame_ = 0;
    std::vector<bool> live_;
};

}  // namespace

// Texts are copied into the replay, so `bytes` need not outlive it.
Replay ReadReplay(std::string_view bytes) { return Parser(bytes).Parse(); }

Replay ReadReplayFile(const std::string& path) {
    // Binary mode, since newline translation would alter the bytes the checksum covers.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ReplayFormatError(fmt::format("cannot open '{}'", path));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) throw ReplayFormatError(fmt::format("cannot read '{}'", path));
    return ReadReplay(bytes.str());
}

}  // namespace engine
