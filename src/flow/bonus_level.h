#pragma once
// One entry of the bonus-level list.

#include <string>

namespace game {

struct BonusLevel {
    std::string sceneName;  ///< the bonus scene's name in the build list
    std::string levelIcon;  ///< name of the sprite shown on the bonus-level offer
};

}  // namespace game
