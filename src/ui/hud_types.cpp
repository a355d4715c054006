/*
 * Describes the display's components to the content registry: their type names, the fields content
 * can set and a check on smoothing time. RegisterHudTypes runs three groups, beginning with the
 * enums that the shared bar fields use. The fill bars go through AddLineBar, which adds the common
 * settings and hands back the builder for each bar's own fields.
 */
#include "ui/hud_types.h"

#include <fmt/format.h>

#include "flow/level_manager.h"
#include "platform/content/field_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/blink_image.h"
#include "ui/directional_indicator_arc.h"
#include "ui/directional_indicator_slider.h"
#include "ui/global_level_progress_bar.h"
#include "ui/level_progress_bar.h"
#include "ui/money_viewer.h"
#include "ui/next_gun_progress_bar.h"
#include "ui/player_progress_viewer.h"
#include "ui/reward_multiplier_panel.h"
#include "ui/rewarded_multiplier_indicator.h"
#include "ui/shuriken_skill_button.h"

namespace game {
namespace {

/// The settings every fill bar takes from its scene or template.
template <class Bar>
engine::TypeRegistry::Builder<Bar> AddLineBar(engine::TypeRegistry& registry, std::string name) {
    auto builder = registry.AddComponent<Bar>(std::move(name));
    // The duration check is a negated comparison so that NaN, which fails every ordering test, is
    // reported along with negative lengths; 0 passes.
    builder.Field("progressBarImage", &Bar::progressBarImage)
        .Field("visualBehaviour", &Bar::visualBehaviour)
        .Field("fillDirection", &Bar::fillDirection)
        .Field("smoothType", &Bar::smoothType)
        .Field("smoothDuration", &Bar::smoothDuration)
        .Check([](const Bar& bar, engine::CheckReport& report) {
            // A smoothing step of negative length would move the bar away from its target for ever.
            if (!(bar.smoothDuration >= 0))
                report.Error("smoothDuration",
                             fmt::format("expected seconds of 0 or more, found {}", bar.smoothDuration));
        });
    // Returning the builder lets a caller chain its own fields: LevelProgressBar ends up with the
    // five common ones and `levelNumber`.
    return builder;
}

void RegisterBarTypes(engine::TypeRegistry& registry) {
    // Names and enumerators are paired by hand in these three lists, so a new enumerator needs its
    // own entry here to be known by name.
    registry.AddEnum<FillDirection>(
        "FillDirection", {{"Original", FillDirection::Original}, {"Reverted", FillDirection::Reverted}});
    registry.AddEnum<VisualBehaviour>(
        "VisualBehaviour", {{"SameAsActual", VisualBehaviour::SameAsActual},
                            {"InvertedRelativeToActual", VisualBehaviour::InvertedRelativeToActual}});
    registry.AddEnum<SmoothType>("SmoothType", {{"None", SmoothType::None},
                                                {"VisuallyOnly", SmoothType::VisuallyOnly},
                                                {"ActuallyAndVisually", SmoothType::ActuallyAndVisually}});
    // This bar adds no fields of its own: its completion callback is a std::function that the
    // owner sets in code.
    AddLineBar<GOLineProgressBar>(registry, "GOLineProgressBar");
}

void RegisterHeadsUpTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<MoneyViewer>("MoneyViewer").Field("moneyText", &MoneyViewer::moneyText);
    AddLineBar<LevelProgressBar>(registry, "LevelProgressBar")
        .Field("levelNumber", &LevelProgressBar::levelNumber);
    // A block is a plain struct rather than a component, so it is registered as a record, ahead of
    // the bar whose `progressBlocks` is a list of them.
    registry.AddRecord<GlobalLevelProgressBarBlock>("GlobalLevelProgressBarBlock")
        .Field("levelText", &GlobalLevelProgressBarBlock::levelText)
        .Field("bossImage", &GlobalLevelProgressBarBlock::bossImage);
    // `levelManager` may stay unset in content, since Start then looks for one in the scene.
    // `initialData` and `updateData` are not listed because the bar fills them itself.
    AddLineBar<GlobalLevelProgressBar>(registry, "GlobalLevelProgressBar")
        .Field("progressBlocks", &GlobalLevelProgressBar::progressBlocks)
        .Field("levelManager", &GlobalLevelProgressBar::levelManager);
    AddLineBar<NextGunProgressBar>(registry, "NextGunProgressBar")
        .Field("nextGunIcon", &NextGunProgressBar::nextGunIcon);
    registry.AddComponent<ShurikenSkillButton>("ShurikenSkillButton")
        .Field("shurikenBtn", &ShurikenSkillButton::shurikenBtn)
        .Field("rewardedImage", &ShurikenSkillButton::rewardedImage)
        .Field("usesCounterText", &ShurikenSkillButton::usesCounterText);
    registry.AddComponent<BlinkImage>("BlinkImage")
        .Field("image", &BlinkImage::image)
        .Field("blinkPeriod", &BlinkImage::blinkPeriod);
}

void RegisterLevelEndTypes(engine::TypeRegistry& registry) {
    registry.AddComponent<PlayerProgressViewer>("PlayerProgressViewer")
        .Field("panelLabel", &PlayerProgressViewer::panelLabel)
        .Field("levelProgressBar", &PlayerProgressViewer::levelProgressBar)
        .Field("nextSkinProgress", &PlayerProgressViewer::nextSkinProgress)
        .Field("rewardForCurrentLevelText", &PlayerProgressViewer::rewardForCurrentLevelText)
        .Field("rewardMultiplierPanel", &PlayerProgressViewer::rewardMultiplierPanel);
    registry.AddComponent<RewardMultiplierPanel>("RewardMultiplierPanel")
        .Field("multiplierIndicator", &RewardMultiplierPanel::multiplierIndicator);
    registry.AddComponent<RewardedMultiplierIndicator>("RewardedMultiplierIndicator")
        .Field("indicatorSlider", &RewardedMultiplierIndicator::indicatorSlider)
        .Field("getRewardButton", &RewardedMultiplierIndicator::getRewardButton)
        .Field("showNoThanksDelay", &RewardedMultiplierIndicator::showNoThanksDelay)
        .Field("noThanksButton", &RewardedMultiplierIndicator::noThanksButton);
    // `slider` is not listed because Awake finds it on the same object. The direction, active flag
    // and multiplier are running state that the code sets.
    registry.AddComponent<DirectionalIndicator_Slider>("DirectionalIndicator_Slider")
        .Field("maxAngle", &DirectionalIndicator_Slider::maxAngle)
        .Field("step", &DirectionalIndicator_Slider::step)
        .Field("coinsText", &DirectionalIndicator_Slider::coinsText);
    // `smoothedAmount` is running state and is not listed. Only x and y of `resultRotation` have
    // an effect, as Update puts the computed turn in place of z.
    registry.AddComponent<DirectionalIndicator_Arc>("DirectionalIndicator_Arc")
        .Field("rollBar", &DirectionalIndicator_Arc::rollBar)
        .Field("pinContainer", &DirectionalIndicator_Arc::pinContainer)
        .Field("step", &DirectionalIndicator_Arc::step)
        .Field("smoothStep", &DirectionalIndicator_Arc::smoothStep)
        .Field("resultRotation", &DirectionalIndicator_Arc::resultRotation);
}

}  // namespace

void RegisterHudTypes(engine::TypeRegistry& registry) {
    // This group goes first so that the enums are registered before the bars of the next group,
    // which have fields of those types.
    RegisterBarTypes(registry);
    RegisterHeadsUpTypes(registry);
    RegisterLevelEndTypes(registry);
}

}  // namespace game
