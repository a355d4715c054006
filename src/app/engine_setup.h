#pragma once
// Puts every engine system on a world before its first frame, so no frame
// ever adds one on first use, and names the physics layers the game uses.
//
// Systems take their turns within each frame hook in the order they are added:
// physics first (its fixed steps and contacts come before everything that
// reads poses), then the scene-wide render settings, the slicer (cuts are
// applied at the start of a frame and collected at its end), the animators,
// the tweens, the pointer's clicks, audio, the outside services, and last the
// preference write-back, so a save holds whatever the frame's systems wrote.

#include <string>

#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/services/service_settings.h"

namespace engine {
class AnimationSystem;
class AudioSystem;
class RenderSettings;
class Services;
class SlicerSystem;
class TweenEngine;
class UiEventSystem;
}  // namespace engine

namespace app {

inline constexpr int kLayerGround = 8;   ///< what enemies and the player stand on (ground rays use mask 256)
inline constexpr int kLayerSword = 9;    ///< the sword and thrown stars; aim rays pass through it
inline constexpr int kLayerPlayer = 10;  ///< the player's own body
/// Volumes only the player (or a blade) sets off: enemies' strike zones,
/// waypoints, the finish. They meet no other layer, so falling pieces and
/// ragdolls, the ground and neighbouring zones cost no contact tests there.
inline constexpr int kLayerPlayerZone = 11;

/// What the engine systems of one run are built from.
struct EngineSettings {
    engine::PhysicsSettings physics;   ///< gravity and touch distance (defaults: Earth, 5 mm)
    engine::ServiceSettings services;  ///< which implementation backs each outside service
    std::string saveFolder;            ///< where service files with relative paths go; empty: memory only
};

/// The installed systems, for the caller that wants to tune one.
struct EngineSystems {
    engine::PhysicsWorld& physics;
    engine::RenderSettings& renderSettings;
    engine::SlicerSystem& slicer;
    engine::AnimationSystem& animation;
    engine::TweenEngine& tweens;
    engine::UiEventSystem& uiEvents;
    engine::AudioSystem& audio;
    engine::Services& services;
};

/// Names the game's physics layers ("Ground", "Sword", "Player", "PlayerZone"); the names are process-wide.
void NameGameLayers();
/// The game's layer matrix: the player's zones meet only the player and blades.
void SetGameLayerCollisions(engine::PhysicsWorld& physics);

/// Names the layers, adds every engine system to `world` and sets the layer
/// matrix. The world must not have run a frame or hold any of the systems
/// yet; `preferences` must outlive it.
EngineSystems InstallEngineSystems(engine::World& world, engine::PreferenceStore& preferences,
                                   const EngineSettings& settings = {});

}  // namespace app
