#pragma once
// One level of the global bar's group: its number, or a boss mark.

#include "platform/scene/handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

struct GlobalLevelProgressBarBlock {
    engine::Handle<engine::Text> levelText;   ///< the level's number
    engine::Handle<engine::Image> bossImage;  ///< shown instead of the number on a boss level
};

}  // namespace game
