#pragma once
// The range a numeric field accepts, declared where the field is registered:
//
//   registry.AddComponent<StrikingEnemy>("StrikingEnemy")
//       .Field("movementSpeed", &StrikingEnemy::movementSpeed, AtLeast(0))
//       .Field("attackPeriod", &StrikingEnemy::attackPeriod, Above(0));
//
// The loader refuses a value outside it and the generated schema states the
// same range, so an editor and `validate` agree on what a file may hold.

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

struct FieldBounds {
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool exclusiveMinimum = false;  ///< the minimum itself is refused ("above 0")

    bool Contains(double value) const {
        return (exclusiveMinimum ? value > minimum : value >= minimum) && value <= maximum;
    }
    /// "0 or more", "above 0", "from 0 to 2": what an error says was expected.
    std::string Describe() const;
    /// Adds "minimum", "exclusiveMinimum" and "maximum" to a number's schema.
    void AddTo(nlohmann::json& schema) const;
};

/// `minimum` or more.
inline FieldBounds AtLeast(double minimum) { return {minimum}; }
/// Strictly more than `minimum`.
inline FieldBounds Above(double minimum) { return {minimum, std::numeric_limits<double>::infinity(), true}; }
/// From `minimum` to `maximum`, both included.
inline FieldBounds Between(double minimum, double maximum) { return {minimum, maximum}; }

}  // namespace engine
