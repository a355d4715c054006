#include "player/player_types.h"

#include "player/input_manager.h"
#include "player/player_hands.h"
#include "player/player_health.h"
#include "player/player_health_vignette.h"
#include "player/rage_mode.h"
#include "player/swipe_detector.h"

namespace game {

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    registry.AddEnum<SwipeDirection>("SwipeDirection", {{"Up", SwipeDirection::Up},
                                                        {"Down", SwipeDirection::Down},
                                                        {"Left", SwipeDirection::Left},
                                                        {"Right", SwipeDirection::Right}});
    registry.AddComponent<SwipeDetector>("SwipeDetector")
        .Field("detectSwipeOnlyAfterRelease", &SwipeDetector::detectSwipeOnlyAfterRelease)
        .Field("minDistanceForSwipe", &SwipeDetector::minDistanceForSwipe);
    registry.AddComponent<InputManager>("InputManager")
        .Field("invertVertical", &InputManager::invertVertical);
    registry.AddComponent<PlayerHealth>("PlayerHealth")
        .Field("fullRecoveryTime", &PlayerHealth::fullRecoveryTime);
    registry.AddComponent<PlayerHealthVignette>("PlayerHealthVignette")
        .Field("vignette", &PlayerHealthVignette::vignette);
    registry.AddComponent<RageMode>("RageMode")
        .Field("renderers", &RageMode::renderers)
        .Field("fireEffects", &RageMode::fireEffects)
        .Field("coolDownTime", &RageMode::coolDownTime)
        .Field("FullRage", &RageMode::FullRage);
    registry.AddComponent<PlayerHands>("PlayerHands")
        .Field("rayHelper", &PlayerHands::rayHelper)
        .Field("shurikenHand", &PlayerHands::shurikenHand)
        .Field("katanaHandPositionPivot", &PlayerHands::katanaHandPositionPivot)
        .Field("katanaHandRotationPivot", &PlayerHands::katanaHandRotationPivot)
        .Field("katanaAttackPlace", &PlayerHands::katanaAttackPlace)
        .Field("swordColliders", &PlayerHands::swordColliders)
        .Field("moveToIdlePosition", &PlayerHands::moveToIdlePosition)
        .Field("distanceFromCamera", &PlayerHands::distanceFromCamera)
        .Field("movementInterpolation", &PlayerHands::movementInterpolation)
        .Field("rotationOffset", &PlayerHands::rotationOffset)
        .Field("attackDelay", &PlayerHands::attackDelay);
}

}  // namespace game
