#pragma once
// Reads what ByteWriter wrote, checking every step against the end of the
// input: a read past the end, an overlong varint or a count larger than the
// bytes left throws ReplayFormatError naming the byte offset, so a truncated
// or garbled file can never make the reader run off its buffer or allocate
// what the file merely claims.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

/// A replay that cannot be read; `what()` says why and where.
class ReplayFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t U8();
    std::uint64_t Varint();
    std::int64_t SignedVarint();
    std::uint32_t U32();
    std::uint64_t U64();
    float Float();
    std::string_view String();
    /// A count of items that each take at least `minimumItemBytes`: more than
    /// the bytes left could hold is garbled, whatever the file says.
    std::size_t Count(std::size_t minimumItemBytes = 1);
    /// A varint that must be below `limit` (an index into a table read so far).
    std::uint64_t Below(std::uint64_t limit, std::string_view what);
    /// Skips `size` bytes, or throws when fewer are left.
    std::string_view Take(std::size_t size);

    std::size_t offset() const { return offset_; }
    std::size_t left() const { return bytes_.size() - offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }

    /// Throws ReplayFormatError with the current offset.
    [[noreturn]] void Fail(std::string_view what) const;

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

}  // namespace engine
