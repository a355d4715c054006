/*
 * Words a numeric field's range for error messages and merges it into a JSON Schema, treating an
 * infinite limit as no limit.
 */
#include "platform/content/field_bounds.h"

#include <fmt/format.h>
#include <cmath>

namespace engine {

std::string FieldBounds::Describe() const {
    const bool low = std::isfinite(minimum), high = std::isfinite(maximum);
    if (low && high) return fmt::format("a number from {} to {}", minimum, maximum);
    if (low)
        return exclusiveMinimum ? fmt::format("a number above {}", minimum)
                                : fmt::format("a number of {} or more", minimum);
    if (high) return fmt::format("a number of {} or less", maximum);
    return "a number";
}

void FieldBounds::AddTo(nlohmann::json& schema) const {
    // The field's bounds narrow its type's; they never widen them.
    if (std::isfinite(minimum)) {
        const double typeMinimum = schema.value("minimum", -std::numeric_limits<double>::infinity());
        // The >= lets an exclusive bound win a tie: Above(0) on an unsigned type, whose minimum is
        // 0, replaces "minimum" 0 with "exclusiveMinimum" 0. Above(-5) there changes nothing,
        // since the type's own 0 is tighter.
        if (exclusiveMinimum && minimum >= typeMinimum) {
            schema.erase("minimum");
            schema["exclusiveMinimum"] = minimum;
        } else if (minimum > typeMinimum) {
            schema["minimum"] = minimum;
        }
    }
    if (std::isfinite(maximum) && maximum < schema.value("maximum", std::numeric_limits<double>::infinity()))
        schema["maximum"] = maximum;
}

}  // namespace engine
