#pragma once
// The carousel of sword skins before a level starts: a strip of buttons the
// player drags sideways. The button nearest the centre mark grows and the
// strip snaps to it once the finger lets go. Hidden on level 1 and when the
// level starts. The last button is the crafted sword's, shown once one exists.

#include <glm/glm.hpp>
#include <vector>

#include "core/mono_cached.h"
#include "core/sword_skin.h"
#include "platform/routine/routine.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class DragEvents;
class RectTransform;
}  // namespace engine

namespace game {

class SwordSkinButton;

class SwordSkinButtonsHolder : public MonoCached {
    ENGINE_COMPONENT(SwordSkinButtonsHolder)
public:
    static constexpr float kNearDistance = 10;  ///< px from the centre at which a button is full size
    static constexpr float kFarDistance = 150;  ///< px from the centre at which a button is smallest
    static constexpr float kSnapRate = 15;      ///< share of the way to the snap point per second
    static constexpr double kSearchAfterDragSeconds =
        1;  ///< game s the nearest button is tracked after a drag

    engine::Handle<engine::RectTransform> center;          ///< the centre mark
    engine::Handle<engine::RectTransform> scrollPanel;     ///< the moving strip
    engine::Handle<engine::DragEvents> dragArea;           ///< where drags on the strip are heard
    std::vector<engine::Handle<SwordSkinButton>> buttons;  ///< strip order; the last is the crafted sword's
    glm::vec2 maxMinScale{1.2f, 0.8f};                     ///< x: scale at the centre; y: far away
    bool dragging = false;                                 ///< the strip is being dragged
    bool searchNearestButton = false;                      ///< the nearest button is tracked
    float distanceBtwnButtons = 0;                         ///< px between neighbouring buttons
    std::vector<float> distancesToCenter;                  ///< px per button from the centre
    int nearestButtonIndex = 0;                            ///< the button the strip snaps to
    glm::vec2 scrollPanelPosition{0};                      ///< the strip's anchored position

    /// A button's scale at `distance` px from the centre.
    static float ScaleAt(float distance, glm::vec2 maxMinScale);

    /// Subscribes, hides itself on level 1, lays out and fills the buttons, shows the stored skin.
    void Start() override;
    /// Sizes, the nearest button while searching, and the snap while not dragged.
    void CustomUpdate() override;
    /// Drag start on the strip (the finger at `pointer`, screen px): the strip follows the finger.
    void StartDrag(glm::vec2 pointer = {0, 0});
    /// Drag end: the nearest button is tracked one second more.
    void StopDrag();
    /// The button of `selectedGun` (unless locked) is shown selected and snapped to.
    void UpdateButtons(SwordSkin selectedGun);

private:
    void InitializePlaces();
    void InitializeButtons();
    void SelectLastSelectedSkin();
    void UpdateButtonsSizes();
    void TryFindNearestToCenterButton();
    void TryClampNearestButtonToCenter();
    void FollowFinger();
    float DistanceToCenter(const SwordSkinButton& button) const;
    engine::Routine StopSearchLater();

    engine::Subscription onChangeSwordSkin_, onStartGame_, onBeginDrag_, onEndDrag_;
    engine::RoutineHandle stopSearch_;
    glm::vec2 dragFrom_{0};        // screen px where the drag began
    float stripXAtDragStart_ = 0;  // the strip's anchored x then
};

}  // namespace game
