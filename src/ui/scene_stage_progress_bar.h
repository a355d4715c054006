#pragma once
// The stage bar addressed scene-wide by its type `T`.

#include "ui/scene_bar.h"
#include "ui/stage_progress_bar.h"

namespace game {

template <class T>
using SceneStageProgressBar = SceneBar<T, StageProgressBar>;

}  // namespace game
