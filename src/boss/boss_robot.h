#pragma once
// The giant robot at the end of a boss level. It waits below ground until
// the player reaches its trigger, rises, and its lasers (as many as the
// level's row of the laser table asks for, each on a mounting point of its
// own) charge and fire at the player, who loses a hit point every
// `damagePeriod` while any beam is on. Each laser blown up stuns the robot
// for two seconds; the last one defeats it. After the defeat the intact
// model gives way to a breakable copy in the same pose.

#include <memory>
#include <vector>

#include "boss/boss_laser_count_progression.h"
#include "boss/robo_laser.h"
#include "boss/robot_limbs.h"
#include "core/look_at_target.h"
#include "enemies/enemy.h"
#include "platform/animation/animator.h"

namespace game {

class BossRobot : public Enemy {
    ENGINE_COMPONENT(BossRobot)
public:
    static constexpr const char* kBreakablePool = "Robot_Breakable";
    static constexpr const char* kHitReaction = "HitReaction";  ///< the animator's stun trigger
    static constexpr glm::vec3 kHiddenPosition{0, -80, 0};      ///< the model's local position below ground
    static constexpr glm::vec3 kRisenPosition{0, -44, 0};       ///< the model's local position once risen
    static constexpr float kRiseTime = 1;                       ///< seconds of the rise
    static constexpr float kAttackAfterGreet = 3;  ///< seconds from the trigger to the first charge
    static constexpr float kStunTime = 2;          ///< seconds a blown-up laser keeps the others still

    bool activateAllLasers = false;  ///< every laser, whatever the level (set in the template)
    float damagePeriod = 1;          ///< seconds between hits while a beam is on (set in the template)
    engine::Handle<engine::Animator> animator;  ///< its transform carries the model (set in the template)
    engine::Handle<LookAtTarget> lookAtTarget;  ///< turns the head to the camera (set in the template)
    engine::Handle<RobotLimbs> robotLimbs;      ///< the intact model's bones (set in the template)
    std::vector<engine::Handle<engine::Transform>> laserPlaces;  ///< mounting points (set in the template)
    std::vector<engine::Handle<RoboLaser>> allLasers;  ///< every laser it owns (set in the template)
    std::shared_ptr<BossLaserCountProgression>
        laserCountProgression;  ///< lasers by level (set in the template)

    int defeatedLasersCount = 0;                                ///< lasers blown up so far
    float damageTimer = 0;                                      ///< seconds of beam time towards the next hit
    std::vector<engine::Handle<RoboLaser>> activeLasers;        ///< lasers of this fight, in activation order
    std::vector<engine::Handle<engine::Transform>> freePlaces;  ///< mounting points not yet taken

    BossRobot() = default;
    /// A copy starts hidden, with no fight set up.
    BossRobot(const BossRobot& other);

    /// Room for the fight's lists.
    void Awake() override;
    /// Finds the player; the model waits below ground, its head on the camera, the lasers hidden.
    void Start() override;
    /// The player reached the trigger: lasers placed, the model rises, the attack starts 3 s later.
    /// Once per fight: a second entry would place the lasers twice.
    void GreetNStartAttack();
    /// Every laser of the fight not yet blown up charges; nothing once all are gone.
    void StartAttack();
    /// A laser blew up: all stop, the robot reels and starts again 2 s later; the last one defeats it.
    void StopAttackNGetDamage();
    /// The breakable copy from the pools, lit up, in the intact model's place and pose.
    void ReplaceModel();
    /// One hit on the player every `damagePeriod` of time in which a beam is on.
    void CustomUpdate() override;

    /// Lasers for the level number `currentUILevel`, from the table (1 without one).
    int UpdateActiveLasersCount(int currentUILevel) const;
    bool IsGreeted() const { return greeted_; }
    /// The breakable copy `ReplaceModel` put up, or null before.
    engine::GameObject* BreakableCopy() const { return breakableCopy_.Get(); }

private:
    void SetUpLasers();
    void CacheFreePlace();
    void ActivateLasers(int count);
    void ActivateLaser(int laserIndex, int placeIndex);
    void ActivateOnlyHeadLaser() { ActivateLaser(0, 0); }
    const RoboLaser* FirstShootingLaser() const;
    engine::Routine StartAttackAfter(float seconds);

    bool greeted_ = false;
    engine::Handle<engine::GameObject> breakableCopy_;
    std::vector<engine::Subscription> onLaserExploded_;
};

}  // namespace game
