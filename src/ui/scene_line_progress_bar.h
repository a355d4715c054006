#pragma once
// The fill bar addressed scene-wide by its type `T`.

#include "ui/line_progress_bar.h"
#include "ui/scene_bar.h"

namespace game {

template <class T>
using SceneLineProgressBar = SceneBar<T, LineProgressBar>;

}  // namespace game
