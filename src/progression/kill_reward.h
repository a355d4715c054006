#pragma once
// What the level reward needs of an enemy: the coins its kill is worth, and
// the component that carries them. The enemies implement it, so the progress
// store counts a level's enemies without knowing what an enemy is.

namespace engine {
class Component;
}  // namespace engine

namespace game {

class KillReward {
public:
    /// Coins this adds to the level reward, whether it is defeated or not.
    virtual int RewardForKill() const = 0;
    /// The component carrying the reward; the store keeps a handle to it and reads its object's activity.
    virtual engine::Component& RewardHolder() = 0;

protected:
    // Never owned through this interface: the scene owns the component.
    ~KillReward() = default;
};

}  // namespace game
