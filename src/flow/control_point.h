#pragma once
// One waypoint of the level's route. The enemies and sliceable obstacles
// placed below it wait until the player's collider enters its trigger; then
// the melee enemies are released, and once every enemy is defeated and every
// obstacle sliced the waypoint is passed and the player moves on.

#include <vector>

#include "enemies/enemy.h"
#include "enemies/obstacle.h"
#include "enemies/shooting_enemy.h"
#include "enemies/striking_enemy.h"
#include "flow/move_type_to_next_point.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace game {

class ControlPoint : public engine::Component {
    ENGINE_COMPONENT(ControlPoint)
public:
    static constexpr const char* kPlayerTag = "Player";

    /// How the player travels from this waypoint to the next (set in the scene).
    ::game::MoveTypeToNextPoint MoveTypeToNextPoint = ::game::MoveTypeToNextPoint::Move;
    /// Where the player stands here and which way it faces (set in the scene).
    engine::Handle<engine::Transform> playerPosition;

    /// Every enemy below the waypoint, in scene order; collected before the first frame.
    std::vector<engine::Handle<Enemy>> AllEnemies;
    /// Position in the player's route; the player numbers its waypoints when activated.
    int IndexInPlayerPath = 0;
    std::vector<engine::Handle<StrikingEnemy>> strikingEnemies;  ///< the melee enemies below it
    std::vector<engine::Handle<ShootingEnemy>> shootingEnemies;  ///< the shooting enemies below it
    std::vector<engine::Handle<Obstacle>> obstacles;             ///< the sliceable obstacles below it
    int defeatedEnemiesCount = 0;  ///< enemies defeated plus obstacles sliced; never reset

    /// Raised when the player enters; shooting enemies start their attack on it.
    engine::Event<> OnPlayerEntered;

    ControlPoint() = default;
    ControlPoint(const ControlPoint& other);

    engine::Transform* PlayerPosition() const { return playerPosition.Get(); }
    void SetIndexInPath(int index) { IndexInPlayerPath = index; }
    /// True when at least one of its enemies has not been defeated yet (obstacles do not count).
    bool HasEnemies() const;
    /// Every enemy is defeated and every obstacle sliced.
    bool IsCleared() const;
    /// The player has entered its trigger.
    bool IsPlayerEntered() const { return playerEntered; }

    /// Sizes the lists `Start` fills, while the scene loads.
    void Awake() override;
    /// Collects the enemies and obstacles below it and counts their defeat.
    void Start() override;
    /// A collider tagged "Player": releases the waypoint (once); other colliders are ignored.
    void OnTriggerEnter(engine::Collider& other) override;

    /// One enemy defeated or obstacle sliced; the last one passes the waypoint.
    void UpdateDefeatedEnemiesCount();
    /// Raises `OnShootingEnemiesLeft` when no melee enemy lives but shooting enemies were placed here.
    void TryMovePlayerToShootingEnemies();

private:
    void Gather();
    void Collect();
    void RaisePassed();

    int slicedObstaclesCount = 0;  // the part of `defeatedEnemiesCount` that are obstacles
    bool playerEntered = false;
    std::vector<engine::Subscription> defeatSubscriptions;
    // Scratch of the gathering, kept so that it runs without the heap in Start.
    std::vector<StrikingEnemy*> gatheredStriking_;
    std::vector<ShootingEnemy*> gatheredShooting_;
    std::vector<Obstacle*> gatheredObstacles_;
    std::vector<Enemy*> gatheredAll_;
};

}  // namespace game
