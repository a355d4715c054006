#pragma once
// The weapon selector as a horizontal carousel: the strip of buttons slides
// under the finger, the button nearest the centre mark grows and is selected
// when the finger lifts, and the strip then snaps that button to the centre.

#include <glm/vec2.hpp>
#include <vector>

#include "platform/scene/handle.h"
#include "ui/weapon_buttons_panel.h"

namespace engine {
class DragEvents;
class RectTransform;
}  // namespace engine

namespace game {

class WeaponButtonsHolder : public WeaponButtonsPanel {
    ENGINE_COMPONENT(WeaponButtonsHolder)
public:
    static constexpr float kNearSize = 10;        ///< pixels from the centre at which a button is largest
    static constexpr float kFarSize = 150;        ///< pixels from the centre from which it is smallest
    static constexpr float kNearScale = 1.2f;     ///< scale of a button at the centre
    static constexpr float kFarScale = 0.7f;      ///< scale of a button far from it
    static constexpr float kSnapRate = 15;        ///< per second: how fast the strip snaps
    static constexpr float kSearchLinger = 1.0f;  ///< game s the nearest-button search goes on after a drag

    engine::Handle<engine::RectTransform> center;       ///< the centre mark
    engine::Handle<engine::RectTransform> scrollPanel;  ///< the strip holding the buttons
    bool dragging = false;                              ///< a drag of the strip is under way
    bool searchNearestButton = false;                   ///< from drag start until 1 s after its end
    float distanceBtwnButtons = 0;                      ///< pixels between neighbouring buttons
    std::vector<float> distancesToCenter;               ///< pixels, one per button
    int nearestButtonIndex = 0;                         ///< the selected (or snapping) button
    glm::vec2 scrollPanelPosition{0};                   ///< the strip's anchored position; y fixed

    /// Measures the strip, binds its drag events, then does what both layouts do at creation.
    void Awake() override;
    /// While shown: sizes by distance, the nearest button while searching, the snap.
    void CustomUpdate() override;
    /// The finger took the strip.
    void StartDrag();
    /// The finger let go: the button under the centre is selected if it is unlocked.
    void StopDrag();

protected:
    void OnWeaponChanged(int selectedIndex) override;

private:
    void MeasureDistances();
    void ScaleByDistance();
    void TrackNearestButton();
    void FollowFinger();
    void Snap();

    float dragStartX_ = 0, dragStartPointerX_ = 0;
    engine::Subscription onBeginDrag_, onEndDrag_;
};

}  // namespace game
