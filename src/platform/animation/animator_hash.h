#pragma once
// Identifiers of animator parameter and state names. The same name gives the
// same identifier on every run and every machine, so identifiers can be cached
// at start-up and written into data.

#include <cstdint>
#include <string_view>

namespace engine {

/// Identifier of a parameter, state or "Layer.State" path name (32-bit FNV-1a); 0 only by chance.
constexpr int AnimatorHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 16777619u;
    }
    return int(hash);
}

}  // namespace engine
