/*
 * Rebuilds the button's picture from the preferences: part names become icon indices, and the
 * saved colour becomes a tint through the palette. Nothing is cached, so each refresh shows what
 * is stored at that moment.
 */
#include "ui/custom_sword_skin_button.h"

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

namespace {

// Positions matter: name i selects icon i, so both arrays must keep the order of bladeIcons and
// hiltIcons.
constexpr const char* kBladeNames[3] = {"Katana_blade", "Cyber_blade", "Light_saber_blade"};
constexpr const char* kHiltNames[3] = {"Katana_hilt", "Cyber_hilt", "Light_saber_hilt"};

std::shared_ptr<const engine::Sprite> IconOf(const std::vector<std::shared_ptr<const engine::Sprite>>& icons,
                                             int index) {
    // An unknown name (-1) or a list that is too short gives no sprite instead of reading out of
    // range.
    return index >= 0 && index < int(icons.size()) ? icons[std::size_t(index)] : nullptr;
}

}  // namespace

int CustomSwordSkinButton::IconIndex(std::string_view saved, const char* const (&names)[3]) {
    for (int i = 0; i < 3; ++i)
        if (saved == names[i]) return i;
    return -1;
}

void CustomSwordSkinButton::Awake() {
    if (Observer* hub = Observer::Instance())
        onLoadNextScene_ = hub->OnLoadNextScene.Add([this] { UpdateButton(); });
    UpdateButton();
}

void CustomSwordSkinButton::UpdateButton() {
    const engine::PreferenceStore& store = Prefs::Store();
    if (!store.HasKey(GameConstants::PrefsSavedBlade) || !store.HasKey(GameConstants::PrefsSavedHilt)) {
        // Hiding does not release the hub subscription, so a later OnLoadNextScene can bring the
        // button back.
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const std::string color = store.GetString(GameConstants::PrefsSavedBladeColor);
    engine::Image* blade = bladeImage.Get();
    // With no saved colour, no palette or no match in it, the blade keeps its present tint.
    if (blade && !color.empty() && colorsHolder)
        if (const std::optional<int> index = colorsHolder->IndexOfSaved(color))
            blade->color = colorsHolder->colors[std::size_t(*index)];
    if (blade)
        blade->sprite =
            IconOf(bladeIcons, IconIndex(store.GetString(GameConstants::PrefsSavedBlade), kBladeNames));
    if (engine::Image* hilt = hiltImage.Get())
        hilt->sprite =
            IconOf(hiltIcons, IconIndex(store.GetString(GameConstants::PrefsSavedHilt), kHiltNames));
}

}  // namespace game
