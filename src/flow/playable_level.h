#pragma once
// One entry of the level list.

#include <string>

namespace game {

struct PlayableLevel {
    std::string sceneName = "Katana";  ///< the level scene's name in the build list
    bool repeatable = true;            ///< may be played again once the whole list has been played
};

}  // namespace game
