/*
 * Drives the crafting screen from a single stage value and one row of reusable buttons. The stage
 * buttons go through `SetStage`, which highlights the matching part of the sword and has
 * `DisplayItems` refill the row. A click on an item arrives in `Select`, which reads its index
 * against the current stage and changes the sword model at once. The choices therefore live in the
 * `CombinedSword`, and `SaveCraftedSword` reads them from there when it writes the preferences.
 */
#include "weapons/sword_craft_module.h"

#include <algorithm>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "weapons/selecting_item.h"

namespace game {

int SwordCraftModule::ItemCount(const CombinedSword& sword, CurrentCraftStage stage) {
    switch (stage) {
        case CurrentCraftStage::Blade:
            return int(sword.blades.size());
        case CurrentCraftStage::Hilt:
            return int(sword.hilts.size());
        case CurrentCraftStage::BladeColor:
            return sword.colorsHolder ? int(sword.colorsHolder->colors.size()) : 0;
    }
    // Reached for a value outside the three stages, such as the finished state.
    return 0;
}

// The order matters: `_maxItems` decides how many buttons are made, and both the container's
// position and the buttons must be in place before `SetStage(0)` displays the first stage.
void SwordCraftModule::Start() {
    if (engine::Button* next = nextStageButton.Get())
        onNextStage_ = next->onClick.Add([this] { SetStage(+1); });
    if (engine::Button* back = previousStageButton.Get())
        onPreviousStage_ = back->onClick.Add([this] { SetStage(-1); });
    if (engine::GameObject* container = _itemContainer.Get())
        _defaultContainerPosition = container->transform().position();
    if (const CombinedSword* sword = _combinedSword.Get())
        _maxItems =
            std::max({ItemCount(*sword, CurrentCraftStage::Blade), ItemCount(*sword, CurrentCraftStage::Hilt),
                      ItemCount(*sword, CurrentCraftStage::BladeColor)});
    MakeItemButtons();
    SetStage(0);
}

void SwordCraftModule::MakeItemButtons() {
    const engine::GameObject* prefab = _itemPrefab.Get();
    engine::GameObject* container = _itemContainer.Get();
    if (!prefab || !container) return;
    _itemsPool.reserve(std::size_t(_maxItems));
    onSelect_.reserve(std::size_t(_maxItems));
    // Offsets are taken from the middle of the row: four buttons at the default spacing sit at
    // -255, -85, 85 and 255 px.
    for (int i = 0; i < _maxItems; ++i) {
        engine::GameObject& copy = world().Instantiate(*prefab, &container->transform());
        // One centred row: the screen's layout has no layout groups of its own.
        if (auto* rect = copy.GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {(float(i) - float(_maxItems - 1) / 2) * itemSpacing, 0};
        SelectingItem* item = copy.GetComponent<SelectingItem>();
        if (!item) continue;
        // The index delivered is the button's own `_itemIndex`, set on the next line, so one
        // handler body serves all the buttons.
        onSelect_.push_back(item->OnSelect.Add([this](int index) { Select(index); }));
        item->SetItemIndex(i);
        _itemsPool.emplace_back(*item);
    }
}

void SwordCraftModule::SetStage(int step) {
    // Back from the first stage stays there; past the last, crafting is over for good.
    if (int(_currentStage) >= kStageCount) return;
    // A step of -1 from stage 0 stays at 0. A step of +1 from stage 2 gives 3, which skips the
    // display branch and finishes crafting; the check above then turns later calls away.
    _currentStage = CurrentCraftStage(std::max(0, int(_currentStage) + step));
    if (int(_currentStage) < kStageCount) {
        if (CombinedSword* sword = _combinedSword.Get()) sword->HighlightModule(_currentStage);
        DisplayItems(_currentStage);
        return;
    }
    if (Observer* hub = Observer::Instance()) hub->OnSwordCrafted();
    for (const auto& control : uiToDisableOnCrafted)
        if (engine::GameObject* object = control.Get()) object->SetActive(false);
}

void SwordCraftModule::DisplayItems(CurrentCraftStage stage) {
    _currentStage = stage;
    if (engine::GameObject* container = _itemContainer.Get())
        container->transform().SetPosition(_defaultContainerPosition);
    const CombinedSword* sword = _combinedSword.Get();
    // This is zero without a sword, and in the colour stage without a palette, which keeps the
    // unchecked uses of `sword` and `colorsHolder` in the loop from meeting null.
    const int shown = sword ? ItemCount(*sword, stage) : 0;
    for (int i = 0; i < int(_itemsPool.size()); ++i) {
        SelectingItem* item = _itemsPool[std::size_t(i)].Get();
        if (!item) continue;
        // The row is sized for the longest list, so a shorter stage hides the surplus: with five
        // buttons and three hilts, buttons 3 and 4 are switched off.
        item->gameObject().SetActive(i < shown);
        if (i >= shown) continue;
        if (stage == CurrentCraftStage::Blade) {
            if (const Blade* blade = sword->blades[std::size_t(i)].Get()) item->UpdateItem(*blade);
        } else if (stage == CurrentCraftStage::Hilt) {
            if (const Hilt* hilt = sword->hilts[std::size_t(i)].Get()) item->UpdateItem(*hilt);
        } else {
            item->UpdateItem(sword->colorsHolder->colors[std::size_t(i)]);
        }
    }
}

void SwordCraftModule::Select(int index) {
    CombinedSword* sword = _combinedSword.Get();
    if (!sword) return;
    // Each case returns, so the log line after the switch is reached only when the stage is none
    // of the three, as it is once crafting has finished.
    switch (_currentStage) {
        case CurrentCraftStage::Blade:
            sword->SetBlade(index);
            sword->SetColor(-1);  // a new blade starts with its own colour
            return;
        case CurrentCraftStage::Hilt:
            sword->SetHilt(index);
            return;
        case CurrentCraftStage::BladeColor:
            sword->SetColor(index);
            return;
    }
    engine::Log::Info("Unable save weapon part, missing SwordPartType");
}

void SwordCraftModule::SaveCraftedSword() {
    const CombinedSword* sword = _combinedSword.Get();
    if (!sword) return;
    engine::PreferenceStore& store = Prefs::Store();
    // Parts are saved by object name rather than by index. An index outside the list, or a handle
    // that resolves to nothing, gives an empty string.
    const auto nameOf = [](const auto& parts, int index) -> std::string {
        if (index < 0 || index >= int(parts.size())) return {};
        const auto* part = parts[std::size_t(index)].Get();
        return part ? part->gameObject().name : std::string();
    };
    store.SetString(GameConstants::PrefsSavedBlade, nameOf(sword->blades, sword->selectedBladeIndex));
    store.SetString(GameConstants::PrefsSavedHilt, nameOf(sword->hilts, sword->selectedHiltIndex));
    const int color = sword->selectedColorIndex;
    // An index of -1 stands for the blade's own colour, so no palette entry is written for it.
    if (color != -1 && sword->colorsHolder && color >= 0 && color < int(sword->colorsHolder->colors.size()))
        store.SetString(GameConstants::PrefsSavedBladeColor,
                        ToRRGGBBAA(sword->colorsHolder->colors[std::size_t(color)]));
    store.SetInt(GameConstants::PrefsLastSelectedSkin, int(SwordSkin::CustomKatana));
}

}  // namespace game
