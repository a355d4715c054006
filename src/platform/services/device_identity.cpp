/*
 * Supplies a lasting device id. UniqueIdentifier answers from memory, then from the preference
 * store, and finally from NewUuid, whose result it writes back under the same key. IsUuid decides
 * whether stored text can be kept.
 */
#include "platform/services/device_identity.h"

#include <fmt/format.h>

#include <cstdint>
#include <random>

#include "platform/log/log.h"

namespace engine {

DeviceIdentity::DeviceIdentity(PreferenceStore& store, std::string key)
    : store_(store), key_(std::move(key)) {}

const std::string& DeviceIdentity::UniqueIdentifier() {
    if (!identifier_.empty()) return identifier_;
    identifier_ = store_.GetString(key_);
    if (IsUuid(identifier_)) return identifier_;
    // Tells a first run, where nothing is stored and no warning is due, from a stored value that
    // is malformed.
    if (store_.HasKey(key_))
        Log::Warning(
            fmt::format("preferences: /{}: expected a device id (UUID); a new one replaces it", key_));
    identifier_ = NewUuid();
    store_.SetString(key_, identifier_);
    return identifier_;
}

bool DeviceIdentity::IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Uppercase hex digits are refused, so a stored id in capitals is replaced.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string DeviceIdentity::NewUuid() {
    // Straight from the operating system's entropy: two devices must never
    // share an id, which a time-seeded generator cannot promise.
    std::random_device entropy;
    std::uint64_t high = (std::uint64_t{entropy()} << 32) | entropy();
    std::uint64_t low = (std::uint64_t{entropy()} << 32) | entropy();
    // Sets the first digit of the third group: a low part of 0xA1B2 becomes 0x41B2.
    high = (high & ~std::uint64_t{0xF000}) | 0x4000;                         // version 4
    // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b; a leading f
    // becomes b.
    low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);  // RFC 4122 variant
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                       high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFULL);
}

}  // namespace engine
