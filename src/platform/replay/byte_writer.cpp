/*
 * Builds each number from single-byte appends, low bits first, so the output does not depend on
 * the host's byte order.
 */
#include "platform/replay/byte_writer.h"

#include <bit>

namespace engine {

void ByteWriter::Varint(std::uint64_t value) {
    // Seven bits go out per byte, the top bit marking that more follow: 300 becomes 0xAC 0x02.
    while (value >= 0x80) {
        U8(std::uint8_t(value | 0x80));
        value >>= 7;
    }
    U8(std::uint8_t(value));
}

// Maps 0, -1, 1, -2 to 0, 1, 2, 3.
void ByteWriter::SignedVarint(std::int64_t value) {
    // Zigzag: small magnitudes of either sign take few bytes.
    Varint((std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63));
}

void ByteWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(std::uint8_t(value >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) U8(std::uint8_t(value >> (8 * i)));
}

void ByteWriter::Float(float value) { U32(std::bit_cast<std::uint32_t>(value)); }

void ByteWriter::String(std::string_view text) {
    Varint(text.size());
    bytes_.append(text);
}

}  // namespace engine
