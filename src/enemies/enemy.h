#pragma once
// Base of every enemy of a level: the coins its kill is worth, its health and
// mood icons, the player it fights, and the notification its waypoint counts.
// The melee and shooting enemies derive from it.

#include "core/mono_cached.h"
#include "enemies/emodji_handler.h"
#include "enemies/enemy_health.h"
#include "enemies/hit_target.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/event.h"
#include "progression/kill_reward.h"

namespace game {

class SliceableRagdollParent;

class Enemy : public MonoCached, public KillReward {
    ENGINE_COMPONENT(Enemy)
public:
    Enemy() = default;
    Enemy(const Enemy&) = default;
    ~Enemy() override;

    int rewardForKill = 0;  ///< coins paid at the level's end for this enemy (set in the template)
    engine::Handle<EmodjiHandler> emodjiHandler;      ///< the mood icons (set in the template)
    engine::Handle<::game::EnemyHealth> enemyHealth;  ///< the hit points (set in the template)

    /// The player's rig (the object with its health), found before the first frame.
    engine::Handle<engine::Transform> player;
    /// The player's view: the main camera, found before the first frame.
    engine::Handle<engine::Camera> playerCamera;
    /// Where a landed strike goes, found before the first frame.
    engine::Handle<HitTarget> playerHealth;

    /// Raised when the enemy dies; the waypoint holding it counts these.
    engine::Event<> OnDefeated;

    /// Coins this enemy adds to the level reward, defeated or not.
    int RewardForKill() const override { return rewardForKill; }
    /// This enemy, which the level reward's cache holds.
    engine::Component& RewardHolder() override { return *this; }
    /// The enemy's hit points, or null when the template gave none.
    ::game::EnemyHealth* EnemyHealth() const { return enemyHealth.Get(); }

    /// Before the first frame: finds the player.
    void Start() override;

    static constexpr int kLayerGround = 8;          ///< the ground's physics layer
    static constexpr float kTurnRate = 2.0f;        ///< share of the turn per second towards the player
    static constexpr float kSliceDamage = 1000.0f;  ///< damage of a completed cut

    /// Attacks no more; each kind of enemy stops in its own way.
    virtual void Stop() {}

protected:
    /// Listens to the body's cut and to the health: a cut that starts stops the
    /// enemy (it looks defeated), a completed cut deals `kSliceDamage`, and the
    /// defeat calls `Die`.
    void ListenToCutAndDefeat(SliceableRagdollParent* body);
    /// The health reached zero.
    virtual void Die() {}
    /// Looks up the player's rig, camera and health in the scene.
    void FindPlayer();
    /// Casts `length` units straight down from 1 unit above `from` against the ground layer
    /// (`ray` and `hit` are the caller's scratch); on a hit the enemy stands on the hit
    /// point and `ground` is what it hit. With no ground it stays where it was placed.
    void SnapToGround(glm::vec3 from, float length, engine::Ray& ray, engine::RaycastHit& hit,
                      engine::Handle<engine::Transform>& ground);
    /// Blends the facing towards the player, about the vertical only, by `kTurnRate` × `dt`.
    void TurnTowardsPlayer(float dt);
    /// The hub's `OnEnemyDefeated`, then its own `OnDefeated` once; the object goes.
    void AnnounceDefeatAndRemove();

private:
    engine::Subscription onStartedSlice_, onSliced_, onDefeated_;
};

}  // namespace game
