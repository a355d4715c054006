#include "ui/screen_types.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "ui/hud_types.h"
#include "ui/rate_app_window.h"
#include "ui/start_button.h"
#include "ui/win_panel.h"

namespace game {

void RegisterScreenTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<StartButton>("StartButton");
    registry.AddComponent<WinPanel>("WinPanel")
        .Field("winBanner", &WinPanel::winBanner)
        .Field("loseBanner", &WinPanel::loseBanner)
        .Field("nextBtn", &WinPanel::nextBtn)
        .Field("restartBtn", &WinPanel::restartBtn);
    registry.AddComponent<RateAppWindow>("RateAppWindow")
        .Field("container", &RateAppWindow::container)
        .Field("stars", &RateAppWindow::stars)
        .Field("later", &RateAppWindow::later);
    RegisterHudTypes(registry);
}

}  // namespace game
