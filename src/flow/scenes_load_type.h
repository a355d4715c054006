#pragma once
// How the next level is chosen once the whole level list has been played.

#include <cstdint>

namespace game {

enum class ScenesLoadType : std::int32_t {
    RandomAfterLinear = 0,  ///< list order until the first wrap, random from then on
    Linear = 1,             ///< list order for ever, skipping non-repeatable levels after the wrap
    Random = 2,             ///< random from the first next-level request on
};

}  // namespace game
