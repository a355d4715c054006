#pragma once
// The needle of the level-end window: a slider value swinging between
// −maxAngle and +maxAngle by a fixed step per frame, over zones that pay
// ×5 in the middle down to ×2 at the ends.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class DirectionalIndicator_Slider : public engine::Component {
    ENGINE_COMPONENT(DirectionalIndicator_Slider)
public:
    int maxAngle = 160;                      ///< slider units at which the needle turns
    int step = 4;                            ///< slider units moved per rendered frame
    engine::Handle<engine::Text> coinsText;  ///< the reward times the multiplier under the needle
    engine::Handle<engine::Slider> slider;   ///< the slider on this object, found at creation
    bool toIncrease = false;                 ///< the needle moves towards +maxAngle
    bool isActive = false;                   ///< the needle swings
    int multiplier = 1;                      ///< of the zone under the needle; 1 before it has moved

    int FinalMultiplier() const { return multiplier; }

    /// Finds the slider on this object.
    void Awake() override;
    /// While swinging: one step, a turn at either end, then the zone and the coins text.
    void Update() override;

    void StartCount() { isActive = true; }  ///< the needle starts swinging
    void StopCount() { isActive = false; }  ///< the needle stops where it is
    void ChangeDirection(bool increase) { toIncrease = increase; }
    /// Moves the slider by `value` units (the slider clamps to its range).
    void AddValue(int value);
    /// The multiplier of the zone under the needle; a boundary belongs to the higher one.
    void CheckMultiplier();
    /// The coins text: the level's reward times the multiplier.
    void ChangeCoinsText();

    /// The multiplier of the zone at slider value `value`.
    static int MultiplierAt(float value);
};

}  // namespace game
