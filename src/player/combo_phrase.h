#pragma once
// One entry of the combo counter's phrase table (scene data).

#include <string>

#include "platform/render/color.h"
#include "player/stimul_type.h"

namespace game {

struct ComboPhrase {
    int counter = 0;                              ///< the combo count at which the phrase is shown
    std::string text;                             ///< the phrase
    engine::Color color = engine::colors::white;  ///< the phrase's text colour
    StimulType praise = StimulType::None;         ///< the praise word played with it, if any
};

}  // namespace game
