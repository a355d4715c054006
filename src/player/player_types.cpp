/*
 * Gives the content registry the names, fields, value limits and checks of the player's types.
 * RegisterPlayerTypes is the single entry; it runs RegisterFeedbackTypes first and then adds the
 * input, health, rage, hands and movement types itself. The chained calls tie a text name to a
 * member pointer, so a renamed member needs its pointer changed here, while the text is the name
 * content knows it by. Members that a component fills while running, such as handles found in
 * Awake, are left out. Rules that one value's limit can't express sit in Check callbacks, which
 * add errors to a report and carry on.
 */
#include "player/player_types.h"

#include <fmt/format.h>

#include "platform/content/field_codec.h"
#include "player/audio_clips_holder.h"
#include "player/combo_multipler.h"
#include "player/enemy_sounds.h"
#include "player/input_manager.h"
#include "player/player.h"
#include "player/player_boss_fight.h"
#include "player/player_hands.h"
#include "player/player_health.h"
#include "player/player_health_vignette.h"
#include "player/player_sounds.h"
#include "player/rage_mode.h"
#include "player/stimulation_text.h"
#include "player/swipe_detector.h"

namespace game {

namespace {

// Covers the combo, praise and sound types. It is local to this source, so these types reach a
// registry only through RegisterPlayerTypes.
void RegisterFeedbackTypes(engine::TypeRegistry& registry) {
    registry.AddRecord<ComboPhrase>("ComboPhrase")
        .Field("counter", &ComboPhrase::counter)
        .Field("text", &ComboPhrase::text)
        .Field("color", &ComboPhrase::color)
        .Field("praise", &ComboPhrase::praise);
    // Both limits include their bound: a maxMultiplier of 1 and an additionalFontSize of 0 are
    // accepted.
    registry.AddComponent<ComboMultipler>("ComboMultipler")
        .Field("container", &ComboMultipler::container)
        .Field("maxMultiplier", &ComboMultipler::maxMultiplier, engine::AtLeast(1))
        .Field("additionalFontSize", &ComboMultipler::additionalFontSize, engine::AtLeast(0))
        .Field("comboCounterText", &ComboMultipler::comboCounterText)
        .Field("comboPhraseText", &ComboMultipler::comboPhraseText)
        .Field("phrases", &ComboMultipler::phrases)
        .Field("stimulationText", &ComboMultipler::stimulationText);
    // The same four words are spelled out in StimulTypeName, so a new praise word has to be added
    // in both places, and in BuildStateDictionary if it has an animation.
    registry.AddEnum<StimulType>("StimulType", {{"None", StimulType::None},
                                                {"Good", StimulType::Good},
                                                {"Perfect", StimulType::Perfect},
                                                {"Insane", StimulType::Insane}});
    // stateDictionary is not a field here because it is derived: StimulationText::Awake builds it
    // from these three names.
    registry.AddRecord<StimulAnimations>("StimulAnimations")
        .Field("GoodAnimStateClip", &StimulAnimations::GoodAnimStateClip)
        .Field("PerfectAnimStateClip", &StimulAnimations::PerfectAnimStateClip)
        .Field("InsaneAnimStateClip", &StimulAnimations::InsaneAnimStateClip);
    // The animator and label handles are absent because Awake takes them from the component's own
    // object, overwriting whatever they held.
    registry.AddComponent<StimulationText>("StimulationText")
        .Field("animations", &StimulationText::animations);
    // The check looks at list length for footSteps alone. An empty enemySpeech or swordSlashes
    // list passes, since the later loops only look for unset entries in lists that have some.
    registry.AddComponent<AudioClipsHolder>("AudioClipsHolder")
        .Field("footSteps", &AudioClipsHolder::footSteps)
        .Field("enemySpeech", &AudioClipsHolder::enemySpeech)
        .Field("swordSlashes", &AudioClipsHolder::swordSlashes)
        .Check([](const AudioClipsHolder& holder, engine::CheckReport& report) {
            // Footsteps alternate between the first two clips.
            if (holder.footSteps.size() < 2) report.Error("footSteps", "expected two footstep clips or more");
            // Reports each unset entry under its zero-based path: a missing third footstep clip
            // gives "footSteps/2". Capturing the report by reference is fine because the lambda is
            // used only within this check.
            auto noneMissing = [&report](const std::vector<AudioClipsHolder::Clip>& clips,
                                         const char* field) {
                // The loop doesn't stop at the first gap, so one check names every missing clip of
                // the list.
                for (std::size_t i = 0; i < clips.size(); ++i)
                    if (!clips[i]) report.Error(fmt::format("{}/{}", field, i), "expected a clip");
            };
            noneMissing(holder.footSteps, "footSteps");
            noneMissing(holder.enemySpeech, "enemySpeech");
            noneMissing(holder.swordSlashes, "swordSlashes");
        });
    // Only the player handle is content. The footstep source comes from the pool at start, and
    // nextStep is playback state.
    registry.AddComponent<PlayerSounds>("PlayerSounds").Field("player", &PlayerSounds::player);
    registry.AddComponent<EnemySounds>("EnemySounds").Field("enemy", &EnemySounds::enemy);
}

}  // namespace

void RegisterPlayerTypes(engine::TypeRegistry& registry) {
    RegisterFeedbackTypes(registry);
    // ToString(SwipeDirection) repeats these names, so the two lists must change together.
    registry.AddEnum<SwipeDirection>("SwipeDirection", {{"Up", SwipeDirection::Up},
                                                        {"Down", SwipeDirection::Down},
                                                        {"Left", SwipeDirection::Left},
                                                        {"Right", SwipeDirection::Right}});
    // The pointer positions are left out because Update rewrites them from input. The distance has
    // no limit here; SwipeDistanceCheckMet compares with a strict "greater than", so a value of 20
    // needs more than 20 pixels.
    registry.AddComponent<SwipeDetector>("SwipeDetector")
        .Field("detectSwipeOnlyAfterRelease", &SwipeDetector::detectSwipeOnlyAfterRelease)
        .Field("minDistanceForSwipe", &SwipeDetector::minDistanceForSwipe);
    registry.AddComponent<InputManager>("InputManager")
        .Field("invertVertical", &InputManager::invertVertical);
    registry.AddComponent<PlayerHealth>("PlayerHealth")
        .Field("fullRecoveryTime", &PlayerHealth::fullRecoveryTime);
    // Registered by name alone, with no fields for content to set.
    registry.AddComponent<PlayerBossFight>("PlayerBossFight");
    registry.AddComponent<PlayerHealthVignette>("PlayerHealthVignette")
        .Field("vignette", &PlayerHealthVignette::vignette);
    // The meter, the active flag and the recorded colours are private running state and stay out.
    // coolDownTime feeds three timings at once: setting it to 2 gives a 2 s pause, a drain of 2
    // units a second and 6 s of rage mode.
    registry.AddComponent<RageMode>("RageMode")
        .Field("renderers", &RageMode::renderers)
        .Field("fireEffects", &RageMode::fireEffects)
        .Field("coolDownTime", &RageMode::coolDownTime)
        .Field("FullRage", &RageMode::FullRage);
    // No limits or checks are attached to these fields, unlike those of Player below.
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
        .Field("attackDelay", &PlayerHands::attackDelay)
        .Field("skillFlash", &PlayerHands::skillFlash);
    // movementSpeed must be above zero, while the delays, the slow-motion duration and the look
    // period may be exactly zero. The check then handles what involves several values: the route
    // and the warp effect. An unset warpEffect is accepted, and testing it first keeps the
    // comparison from following an empty handle.
    registry.AddComponent<Player>("Player")
        .Field("rageMode", &Player::rageMode)
        .Field("hands", &Player::hands)
        .Field("movementSpeed", &Player::movementSpeed, engine::Above(0))
        .Field("moveToEnemy", &Player::moveToEnemy)
        .Field("moveToEnemyInRageOnly", &Player::moveToEnemyInRageOnly)
        .Field("moveToShootingEnemyDelay", &Player::moveToShootingEnemyDelay, engine::AtLeast(0))
        .Field("slowMoInJump", &Player::slowMoInJump)
        .Field("slowMoInJumpDuration", &Player::slowMoInJumpDuration, engine::AtLeast(0))
        .Field("cameraFollowEnemy", &Player::cameraFollowEnemy)
        .Field("followHeightOffset", &Player::followHeightOffset)
        .Field("camera", &Player::camera)
        .Field("zeroCamLocalRotation", &Player::zeroCamLocalRotation)
        .Field("warpEffect", &Player::warpEffect)
        .Field("controlPoints", &Player::controlPoints)
        .Field("isNearestChooseSpecial", &Player::isNearestChooseSpecial)
        .Field("specialEnemy", &Player::specialEnemy)
        .Field("lookAtEnemyPeriod", &Player::lookAtEnemyPeriod, engine::AtLeast(0))
        .Check([](const Player& player, engine::CheckReport& report) {
            // An empty route gets this one error; the loop after it then has nothing to visit.
            if (player.controlPoints.empty())
                report.Error("controlPoints", "expected a route of one waypoint or more");
            // Unset waypoints are reported by zero-based index, so a gap in second place reads
            // "controlPoints/1".
            for (std::size_t i = 0; i < player.controlPoints.size(); ++i)
                if (!player.controlPoints[i])
                    report.Error(fmt::format("controlPoints/{}", i), "expected a waypoint");
            // The warp effect is hidden after each move: on the player's own object it would hide the player.
            if (player.warpEffect && &player.warpEffect->gameObject() == &player.gameObject())
                report.Error("warpEffect", "expected an effect on an object of its own");
        });
}

}  // namespace game
