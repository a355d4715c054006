/*
 * Decodes replay bytes from front to back. Every read comes down to Take, which checks the
 * remaining length and advances offset_, and bad input ends in Fail, which throws with the current
 * offset.
 */
#include "platform/replay/byte_reader.h"

#include <bit>

#include <fmt/format.h>

namespace engine {

void ByteReader::Fail(std::string_view what) const {
    throw ReplayFormatError(fmt::format("{} at byte {}", what, offset_));
}

std::string_view ByteReader::Take(std::size_t size) {
    if (size > left()) Fail("truncated: the file ends in the middle of a record");
    const std::string_view taken = bytes_.substr(offset_, size);
    offset_ += size;
    return taken;
}

std::uint8_t ByteReader::U8() { return std::uint8_t(Take(1)[0]); }

std::uint64_t ByteReader::Varint() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const std::uint8_t byte = U8();
        const std::uint64_t bits = byte & 0x7f;
        // The tenth byte starts at bit 63, where a single bit is left, so anything above 1 would
        // be lost in the shift.
        if (shift == 63 && bits > 1) Fail("garbled: a number too large");
        value |= bits << shift;
        if (!(byte & 0x80)) return value;
    }
    Fail("garbled: a number too long");
}

std::int64_t ByteReader::SignedVarint() {
    const std::uint64_t zigzag = Varint();
    // Undoes zigzag coding, where 0, 1, 2, 3 stand for 0, -1, 1, -2. For 3, the shift gives 1 and
    // the low bit gives -1, and 1 ^ -1 is -2.
    return std::int64_t(zigzag >> 1) ^ -std::int64_t(zigzag & 1);
}

std::uint32_t ByteReader::U32() {
    const std::string_view raw = Take(4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t(std::uint8_t(raw[std::size_t(i)])) << (8 * i);
    return value;
}

std::uint64_t ByteReader::U64() {
    // Read in its own statement because C++ does not fix the order in which the operands of | are
    // evaluated.
    const std::uint64_t low = U32();
    return low | (std::uint64_t(U32()) << 32);
}

float ByteReader::Float() { return std::bit_cast<float>(U32()); }

std::string_view ByteReader::String() {
    const std::uint64_t size = Varint();
    // Compared at 64 bits, before the cast could shorten a huge size.
    if (size > left()) Fail("truncated: a text runs past the end");
    return Take(std::size_t(size));
}

std::size_t ByteReader::Count(std::size_t minimumItemBytes) {
    const std::uint64_t count = Varint();
    // Dividing avoids the overflow that multiplying count could cause: with 100 bytes left and
    // items of at least 8, up to 12 pass. A minimum of 0 turns the check off.
    if (minimumItemBytes > 0 && count > left() / minimumItemBytes)
        Fail("garbled: a count larger than the rest of the file");
    return std::size_t(count);
}

std::uint64_t ByteReader::Below(std::uint64_t limit, std::string_view what) {
    const std::uint64_t value = Varint();
    if (value >= limit) Fail(fmt::format("garbled: {} {} out of range (below {})", what, value, limit));
    return value;
}

}  // namespace engine
