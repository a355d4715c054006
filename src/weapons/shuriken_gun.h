#pragma once
// The player's shuriken hand: one star held ready, thrown at a point with a
// short hand animation, then the hand drops out of view and comes back with
// the next star. Also throws a volley, one star per target.

#include <vector>

#include "platform/animation/animator.h"
#include "platform/scene/event.h"
#include "weapons/gun.h"
#include "weapons/shuriken.h"

namespace game {

class ShurikenGun : public Gun {
    ENGINE_COMPONENT(ShurikenGun)
public:
    static constexpr const char* kShurikenPool = "Shuriken";
    static constexpr const char* kSwordLayer = "Sword";
    static constexpr float kHandDrop = 3.0f;  ///< units the hand sinks while reloading

    engine::Handle<engine::Animator> leftHand;        ///< animator of the throwing hand (set in the scene)
    engine::Handle<engine::Transform> shurikenPlace;  ///< where the ready star sits (set in the scene)
    float actualLaunchDelay = 0.2f;                   ///< seconds from the throw animation to the release
    float reloadDelay = 0.3f;                         ///< seconds from the throw to the hand's drop
    float reloadTime = 0.6f;                          ///< seconds of the drop and the return together
    int superPowerIndex = -1;                         ///< effect id the stars show; −1 none
    engine::Handle<Shuriken> currentShuriken;         ///< the star in the hand, or none
    glm::vec3 handStartPosition{0};                   ///< the hand's local position before the first frame

    ShurikenGun() = default;
    ShurikenGun(const ShurikenGun& other);

    /// Aim mask, hand position and the hub subscriptions.
    void Start() override;

    /// Takes a star from the pool into the hand unless one is there already.
    void PrepareNextShuriken();
    /// One throw at `toPosition`; nothing without a star in the hand.
    void Shot(glm::vec3 toPosition) override;
    /// A volley: one star per position, all released in the same frame after the launch delay.
    void MultipleThrow(const std::vector<glm::vec3>& positions);
    /// Lets go of the star in the hand; its model stays under `shurikenPlace`.
    void ResetNextShuriken();
    /// Fires the hand's "TapAttack" trigger.
    void AnimateHandThrow();
    /// Launches the star in the hand at `point` after `actualLaunchDelay`.
    void ActualShot(glm::vec3 point);
    /// Drops the hand after `reloadDelay` and brings it back with a new star after `reloadTime` more.
    void DelayedReload();
    /// Stars in the hand (and later ones) show effect `id`.
    void EnableSuperpower(int id);
    /// Switches the held star's effect off and forgets the id.
    void DisableSuperpower();

private:
    engine::Routine LaunchAfterDelay(glm::vec3 point);
    engine::Routine ReloadRoutine();
    engine::Routine VolleyRoutine(std::vector<glm::vec3> targets);
    void LaunchCurrent(glm::vec3 point);

    engine::Subscription onSuperpowerAdded_, onRestart_, onWin_, onLose_;
};

}  // namespace game
