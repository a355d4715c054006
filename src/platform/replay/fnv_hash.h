#pragma once
// 64-bit FNV-1a: a streaming byte hash. Feeding a text in pieces gives the
// same value as feeding it whole, so a path can be hashed one segment at a
// time as a hierarchy is walked, with no string built.

#include <bit>
#include <cstdint>
#include <string_view>

namespace engine {

class FnvHash {
public:
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    FnvHash() = default;
    /// Goes on from an earlier value (a parent's path hash).
    explicit FnvHash(std::uint64_t from) : value_(from) {}

    FnvHash& Byte(std::uint8_t byte) {
        value_ = (value_ ^ byte) * kPrime;
        return *this;
    }
    FnvHash& Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) Byte(bytes[i]);
        return *this;
    }
    FnvHash& Text(std::string_view text) { return Bytes(text.data(), text.size()); }
    /// Little-endian bytes of `value`, the same on every machine we build for.
    FnvHash& U64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) Byte(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    FnvHash& U32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) Byte(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    /// The float's bits: two runs agree only when they computed the very same number.
    FnvHash& Float(float value) { return U32(std::bit_cast<std::uint32_t>(value)); }

    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = kOffset;
};

}  // namespace engine
