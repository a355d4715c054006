#pragma once
// The game-wide event hub of a scene. Each scene brings a fresh hub; its
// components subscribe again as they are created. Every event starts with a
// default handler, so raising one never finds an empty list, and a flag set by
// a default handler is already set when the other subscribers run.

#include <glm/vec3.hpp>
#include <vector>

#include "core/singleton.h"
#include "core/sword_skin.h"
#include "core/weapon_type.h"
#include "platform/scene/event.h"

namespace game {

class ControlPoint;

class Observer : public Singleton<Observer> {
    ENGINE_COMPONENT(Observer)
public:
    /// Installs the default handler of every event before anything else can subscribe.
    Observer();
    /// A template copy starts with only the default handlers and clear flags.
    Observer(const Observer& other);

    // Events, in declaration order.
    engine::Event<> OnStartGame;                  ///< the start button's press, 0.1 s later
    engine::Event<> OnLoseLevel;                  ///< raised through `CallOnLoseLevel` only
    engine::Event<> OnWinLevel;                   ///< through `CallOnWinLevel`, or a crafted sword
    engine::Event<> OnLoadNextScene;              ///< the end screen's next
    engine::Event<> OnRestartScene;               ///< the end screen's restart
    engine::Event<> OnShowRateAppWindow;          ///< the finish of the first level
    engine::Event<> OnShowInAppReview;            ///< developer window
    engine::Event<WeaponType> ChangeWeapon;       ///< the weapon now in hand
    engine::Event<ControlPoint&> OnPointStarted;  ///< the waypoint the player has just reached
    engine::Event<ControlPoint&> OnPointPassed;   ///< the waypoint that has just been cleared
    engine::Event<glm::vec3> OnSwordHit;          ///< world position of the hit
    engine::Event<float> OnPlayerDamaged;         ///< share of health lost, (max − current) / (max − 1)
    engine::Event<float> OnPlayerRecovering;      ///< progress 0 to 1 of the smooth recovery
    engine::Event<float> OnPlayerHealed;          ///< share of health lost after the healing
    engine::Event<> OnChestKeyReceived;           ///< a key was picked up or granted
    engine::Event<> OnChestKeyUsed;               ///< a key opened a chest
    engine::Event<> OnChestKeyCountChanged;       ///< the stored key count changed
    engine::Event<int> OnTreasureChestReceived;   ///< the chest's reward in coins
    engine::Event<int> OnSuperpowerAdded;         ///< index of the sword effect chosen
    engine::Event<> OnPlayerEnteredRageMode;      ///< the rage meter is full
    engine::Event<> OnPlayerExitedRageMode;       ///< rage ended or was reset
    engine::Event<> OnShootingEnemiesLeft;        ///< only shooting enemies remain at the waypoint
    engine::Event<> OnShootinEnemiesDead;         ///< the waypoint's last enemy is down
    engine::Event<> OnBarrelExploded;             ///< a barrel went off
    engine::Event<const std::vector<glm::vec3>&>
        OnShurikenSkill;                       ///< world positions of the volley's targets
    engine::Event<> HideShurikenSkillButton;   ///< the skill is not offered in this level
    engine::Event<> OnPlayerEnteredSlowMo;     ///< halfway through a slow-motion jump
    engine::Event<> OnPlayerExitedSlowMo;      ///< the slow motion ended
    engine::Event<> OnPlayerKilled;            ///< health reached zero
    engine::Event<> OnPlayerReanimate;         ///< a second life was granted
    engine::Event<SwordSkin> ChangeSwordSkin;  ///< the skin now shown
    engine::Event<> OnEnemyDefeated;           ///< an enemy died
    engine::Event<> OnSwordCrafted;            ///< the crafting screen passed its last stage
    engine::Event<> OnMoneyChanged;            ///< the wallet's balance changed

    // Flags, all false when the hub is created.
    bool IsGameLaunched = false;    ///< from `OnStartGame` to the first win or lose call that goes through
    bool IsPlayerKilled = false;    ///< from `OnPlayerKilled` to `OnPlayerReanimate`
    bool IsGamePaused = false;      ///< from `PauseGame` to `RelaunchGame`
    bool IsPlayerInSlowMo = false;  ///< from `OnPlayerEnteredSlowMo` to `OnPlayerExitedSlowMo`

    /// If launched: clears `IsGameLaunched`, then raises `OnWinLevel`. Otherwise nothing.
    void CallOnWinLevel();
    /// `CallOnWinLevel()` after `delay` seconds of real time (a paused game does not hold it back).
    void CallOnWinLevel(float delay);
    /// If launched: clears `IsGameLaunched`, then raises `OnLoseLevel`. Otherwise nothing.
    void CallOnLoseLevel();
    /// `CallOnLoseLevel()` after `delay` seconds of real time.
    void CallOnLoseLevel(float delay);
    /// Time scale 0 and `IsGamePaused` set.
    void PauseGame();
    /// Time scale 1 and `IsGamePaused` cleared.
    void RelaunchGame();

private:
    void InstallDefaultHandlers();
    engine::Routine CallOnWinLevelAfter(float delay);
    engine::Routine CallOnLoseLevelAfter(float delay);
};

}  // namespace game
