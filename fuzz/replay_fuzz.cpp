// Arbitrary bytes read as a replay: the reader must refuse them with a
// ReplayFormatError or return a replay whose every index the replay command
// can follow (checkpoints applied, parts named, the state compared).
//
// Mutated files nearly always fail the checksum, which is read last; so each
// input is read twice, as it is and with its last eight bytes set to the
// checksum of the rest, letting the fuzzer reach what comes after reading.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay/byte_writer.h"
#include "platform/replay/fnv_hash.h"
#include "platform/replay/recorded_state.h"
#include "platform/replay/replay_reader.h"

namespace {

void Follow(const engine::Replay& replay) {
    engine::RecordedState recorded(replay);
    const engine::StateSnapshot nothing;  // differs from any recorded state: walks every live part
    for (const engine::ReplayCheckpoint& checkpoint : replay.checkpoints) {
        recorded.Advance(checkpoint);
        if (checkpoint.scene != engine::kNoPart) (void)recorded.DisplayName(checkpoint.scene);
        if (const auto difference = recorded.Compare(checkpoint, nothing)) (void)difference->Describe();
    }
    for (std::uint32_t part = 0; part < replay.parts.size(); ++part) (void)recorded.DisplayName(part);
}

void Read(std::string_view bytes) {
    try {
        Follow(engine::ReadReplay(bytes));
    } catch (const engine::ReplayFormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes);
    if (size < 8) return 0;
    engine::ByteWriter checksum;
    checksum.U64(engine::FnvHash().Bytes(data, size - 8).value());
    Read(std::string(bytes.substr(0, size - 8)) + checksum.bytes());
    return 0;
}
