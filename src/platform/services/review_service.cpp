/*
 * Converts review error codes to names and back through one table, so both directions agree.
 */
#include "platform/services/review_service.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A new code needs an entry here and a larger array size; without an entry it reads as "Unknown"
// and its name cannot be parsed.
constexpr std::array<std::pair<ReviewErrorCode, std::string_view>, 6> kNames{{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::ServiceUnavailable, "ServiceUnavailable"},
    {ReviewErrorCode::StoreNotFound, "StoreNotFound"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::NetworkError, "NetworkError"},
    {ReviewErrorCode::InternalError, "InternalError"},
}};
}  // namespace

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    for (const auto& [value, name] : kNames)
        if (value == code) return name;
    return "Unknown";
}

// The match is exact, including case.
std::optional<ReviewErrorCode> ReviewErrorCodeFromName(std::string_view name) {
    for (const auto& [value, known] : kNames)
        if (known == name) return value;
    return std::nullopt;
}

}  // namespace engine
