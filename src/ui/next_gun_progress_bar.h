#pragma once
// The bar of levels won towards the next sword skin, with that skin's icon.
// (It shows skins, though it is named after guns.) Hidden once every skin is owned.

#include "platform/routine/routine.h"
#include "platform/scene/handle.h"
#include "ui/go_line_progress_bar.h"

namespace engine {
class Image;
}

namespace game {

class NextGunProgressBar : public GOLineProgressBar {
    ENGINE_COMPONENT(NextGunProgressBar)
public:
    static constexpr float kUpdateDelay = 1.0f;  ///< game seconds from the win to the bar's move

    engine::Handle<engine::Image> nextGunIcon;  ///< the next skin's icon
    int levelsCountToGetNextSkin = 0;           ///< levels from the previous skin's threshold to the next

    using GOLineProgressBar::Initialize;
    /// Shows the next skin and the levels won towards it; hides the bar when none is left.
    void Initialize();
    /// At a won level: one second later the bar shows the new progress (full when a skin was just won).
    void UpdateProgress();

private:
    engine::Routine UpdateAfterDelay();
};

}  // namespace game
