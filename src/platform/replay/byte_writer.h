#pragma once
// Appends the replay format's primitive values to a byte buffer: unsigned
// LEB128 varints, zigzag varints for signed numbers, fixed little-endian
// words for hashes and float bits, and length-prefixed strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(char(value)); }
    void Varint(std::uint64_t value);
    void SignedVarint(std::int64_t value);
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void Float(float value);
    /// Length (varint), then the bytes.
    void String(std::string_view text);

    const std::string& bytes() const { return bytes_; }
    /// Hands the bytes over and starts empty (the capacity goes with them).
    std::string Take() { return std::exchange(bytes_, {}); }
    void Clear() { bytes_.clear(); }
    void Reserve(std::size_t size) { bytes_.reserve(size); }

private:
    std::string bytes_;
};

}  // namespace engine
