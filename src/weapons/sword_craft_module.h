#pragma once
// The crafting screen's stages: blade, then hilt, then blade colour, each
// chosen from one row of item buttons while the crafted sword shows the
// result. Past the last stage the controls go and `OnSwordCrafted` is raised;
// whoever offers the sword saves it through `SaveCraftedSword`.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "weapons/combined_sword.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class SelectingItem;

class SwordCraftModule : public engine::Component {
    ENGINE_COMPONENT(SwordCraftModule)
public:
    static constexpr int kStageCount = 3;  ///< blade, hilt, colour; the value past them means finished

    engine::Handle<CombinedSword> _combinedSword;                          ///< the model being crafted
    engine::Handle<engine::GameObject> _itemContainer;                     ///< parent of the item buttons
    engine::Handle<engine::GameObject> _itemPrefab;                        ///< inactive item button to copy
    std::vector<engine::Handle<engine::GameObject>> uiToDisableOnCrafted;  ///< hidden when finished
    engine::Handle<engine::Button> nextStageButton;                        ///< its click is `SetStage(+1)`
    engine::Handle<engine::Button> previousStageButton;                    ///< its click is `SetStage(-1)`
    float itemSpacing = 170;  ///< px between the centres of neighbouring item buttons, in a centred row
    int _maxItems = 0;        ///< the longest of the three lists, at start
    glm::vec3 _defaultContainerPosition{0};                      ///< the container's world position, at start
    CurrentCraftStage _currentStage = CurrentCraftStage::Blade;  ///< the stage shown
    std::vector<engine::Handle<SelectingItem>> _itemsPool;  ///< `_maxItems` buttons, reused by every stage

    /// Binds the stage buttons, makes the item buttons once, then shows the blade stage.
    void Start() override;
    /// Moves `step` stages on (+1) or back (−1); past the last one crafting is finished.
    void SetStage(int step);
    /// Picks item `index` of the stage shown.
    void Select(int index);
    /// Shows the stage's items: blade or hilt icons, or palette swatches; none for another value.
    void DisplayItems(CurrentCraftStage stage);
    /// Saves the chosen blade, hilt and (when one was picked) colour; the crafted skin goes in use.
    void SaveCraftedSword();

    /// Items in `stage`'s list on `sword`: 0 for a value outside the three stages.
    static int ItemCount(const CombinedSword& sword, CurrentCraftStage stage);

private:
    void MakeItemButtons();
    std::vector<engine::Subscription> onSelect_;
    engine::Subscription onNextStage_, onPreviousStage_;
};

}  // namespace game
