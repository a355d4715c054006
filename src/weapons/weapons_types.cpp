/*
 * Ties the weapon components to the content registry: each registration pairs quoted field names
 * with the members that receive the values, and some add a check that reports bad ones.
 * RegisterWeaponsTypes is the entry point: it registers the shared enums, then the sword, shuriken
 * and skin types, and hands the crafting screen's types to a helper at the end. The checks add
 * errors to a report under the field's name and go on, so one pass over a component can list
 * several.
 */
#include "weapons/weapons_types.h"

#include <fmt/format.h>

#include "core/core_content.h"
#include "platform/content/field_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "weapons/combined_sword.h"
#include "weapons/craft_camera_placer.h"
#include "weapons/selecting_item.h"
#include "weapons/shuriken_gun.h"
#include "weapons/sword.h"
#include "weapons/sword_craft_module.h"
#include "weapons/sword_effect_controller.h"
#include "weapons/sword_skin_changer.h"

namespace game {
namespace {

// Zero is an error here, unlike in CheckNotNegative. `unit` serves only the message: a speed of 0
// reads "expected a positive number of units per second, found 0".
void CheckPositive(engine::CheckReport& report, const char* field, float value, const char* unit) {
    // Written as a negated comparison because a comparison with NaN is false: `value <= 0` would
    // let NaN through, this form reports it.
    if (!(value > 0))
        report.Error(field, fmt::format("expected a positive number of {}, found {}", unit, value));
}

// For durations, as the message speaks of seconds. 0 passes, while -0.5 is reported.
void CheckNotNegative(engine::CheckReport& report, const char* field, float value) {
    // Negated for the same reason as in CheckPositive, so NaN is reported as well.
    if (!(value >= 0)) report.Error(field, fmt::format("expected seconds of 0 or more, found {}", value));
}

// The crafting screen: its stages, item buttons and camera.
void RegisterCraftingTypes(engine::TypeRegistry& registry) {
    // The quoted name and the member pointer are independent: renaming a member leaves the quoted
    // name as it was, and the content goes by the quoted one.
    registry.AddComponent<SelectingItem>("SelectingItem")
        .Field("_button", &SelectingItem::_button)
        .Field("_itemImage", &SelectingItem::_itemImage)
        .Field("_background", &SelectingItem::_background);
    registry.AddComponent<SwordCraftModule>("SwordCraftModule")
        .Field("_combinedSword", &SwordCraftModule::_combinedSword)
        .Field("_itemContainer", &SwordCraftModule::_itemContainer)
        .Field("_itemPrefab", &SwordCraftModule::_itemPrefab)
        .Field("uiToDisableOnCrafted", &SwordCraftModule::uiToDisableOnCrafted)
        .Field("itemSpacing", &SwordCraftModule::itemSpacing)
        .Field("nextStageButton", &SwordCraftModule::nextStageButton)
        .Field("previousStageButton", &SwordCraftModule::previousStageButton);
    registry.AddComponent<CraftCameraPlacer>("CraftCameraPlacer")
        .Field("craftCamera", &CraftCameraPlacer::craftCamera)
        .Field("craftPlace", &CraftCameraPlacer::craftPlace)
        .Field("finishPlace", &CraftCameraPlacer::finishPlace);
}

}  // namespace

void RegisterWeaponsTypes(engine::TypeRegistry& registry) {
    RegisterSharedEnums(registry);
    // Only the length of `direction` is tested, so the axis need not be normalised: (0, 0, 2)
    // passes just as (0, 0, 1) does.
    registry.AddComponent<Sword>("Sword")
        .Field("origin", &Sword::origin)
        .Field("direction", &Sword::direction)
        .Check([](const Sword& sword, engine::CheckReport& report) {
            // Without a blade axis no stroke has a cutting plane.
            if (glm::length(sword.direction) <= 0)
                report.Error("direction", "expected a non-zero blade axis");
        });
    registry.AddComponent<Shuriken>("Shuriken")
        .Field("speed", &Shuriken::speed)
        .Field("collider", &Shuriken::collider)
        .Field("trigger", &Shuriken::trigger)
        .Field("trailRenderer", &Shuriken::trailRenderer)
        .Field("effects", &Shuriken::effects)
        .Check([](const Shuriken& shuriken, engine::CheckReport& report) {
            CheckPositive(report, "speed", shuriken.speed, "units per second");
        });
    registry.AddComponent<ShurikenGun>("ShurikenGun")
        .Field("maxRayDistance", &ShurikenGun::maxRayDistance)
        .Field("followMouseRayHelper", &ShurikenGun::followMouseRayHelper)
        .Field("leftHand", &ShurikenGun::leftHand)
        .Field("shurikenPlace", &ShurikenGun::shurikenPlace)
        .Field("actualLaunchDelay", &ShurikenGun::actualLaunchDelay)
        .Field("reloadDelay", &ShurikenGun::reloadDelay)
        .Field("reloadTime", &ShurikenGun::reloadTime)
        .Check([](const ShurikenGun& gun, engine::CheckReport& report) {
            // The ray needs a real length, whereas the three times below may be 0. All four tests
            // run regardless of each other's result.
            CheckPositive(report, "maxRayDistance", gun.maxRayDistance, "units");
            CheckNotNegative(report, "actualLaunchDelay", gun.actualLaunchDelay);
            CheckNotNegative(report, "reloadDelay", gun.reloadDelay);
            CheckNotNegative(report, "reloadTime", gun.reloadTime);
        });
    registry.AddComponent<SkinnedSword>("SkinnedSword").Field("SkinType", &SkinnedSword::SkinType);
    registry.AddComponent<SwordSkinChanger>("SwordSkinChanger").Field("swords", &SwordSkinChanger::swords);
    registry.AddComponent<Blade>("Blade").Field("_sprite", &Blade::_sprite);
    registry.AddComponent<Hilt>("Hilt").Field("_sprite", &Hilt::_sprite);
    // Added as a record, not as a component, because the palette is an asset of its own.
    registry.AddRecord<BladeColors>("BladeColors").Field("colors", &BladeColors::colors);
    registry.AddComponent<CombinedSword>("CombinedSword")
        .Field("SkinType", &CombinedSword::SkinType)
        .Field("blades", &CombinedSword::blades)
        .Field("hilts", &CombinedSword::hilts)
        .Field("colorsHolder", &CombinedSword::colorsHolder)
        .Check([](const CombinedSword& sword, engine::CheckReport& report) {
            // Loading falls back to part 0, so an empty set has nothing to show.
            if (sword.blades.empty()) report.Error("blades", "expected at least one blade");
            // Tested apart from the blades, so a sword lacking both gets two errors.
            if (sword.hilts.empty()) report.Error("hilts", "expected at least one hilt");
        });
    registry.AddComponent<SwordEffectController>("SwordEffectController")
        .Field("superpowers", &SwordEffectController::superpowers);
    RegisterCraftingTypes(registry);
}

}  // namespace game
