/*
 * Equips a world with the engine systems in a fixed order and sets up the game's physics layers.
 * InstallEngineSystems names the layers, adds the systems, then sets the collision rules, which
 * need the physics world to exist. It may run only once per world.
 */
#include "app/engine_setup.h"

#include <utility>
#include "platform/scene/check.h"

#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_layers.h"
#include "platform/prefs/preference_write_back.h"
#include "platform/render/render_settings.h"
#include "platform/services/services.h"
#include "platform/slicer/slicer_system.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/ui_event_system.h"

namespace app {

void NameGameLayers() {
    engine::LayerMask::SetLayerName(kLayerGround, "Ground");
    engine::LayerMask::SetLayerName(kLayerSword, "Sword");
    engine::LayerMask::SetLayerName(kLayerPlayer, "Player");
    engine::LayerMask::SetLayerName(kLayerPlayerZone, "PlayerZone");
}

// PlayerZone is not left out of the loop, so zones ignore each other too. The pairs with Player
// and Sword are not touched.
void SetGameLayerCollisions(engine::PhysicsWorld& physics) {
    for (int layer = 0; layer < engine::kLayerCount; ++layer)
        if (layer != kLayerPlayer && layer != kLayerSword)
            physics.IgnoreLayerCollision(kLayerPlayerZone, layer);
}

namespace {

/// Adds system `T`; a second one would take a second turn in every hook.
template <class T, class... Args>
T& AddOnce(engine::World& world, Args&&... args) {
    // The text after && is a non-null pointer and so true; it only adds a message to the failed
    // check.
    BR_CHECK(!world.GetSystem<T>() && "the engine systems are installed once, before anything adds them");
    return world.AddSystem<T>(std::forward<Args>(args)...);
}

}  // namespace

EngineSystems InstallEngineSystems(engine::World& world, engine::PreferenceStore& preferences,
                                   const EngineSettings& settings) {
    NameGameLayers();
    // Braced initialisation runs in order: this is the order of the systems' turns.
    EngineSystems systems{
        AddOnce<engine::PhysicsWorld>(world, world, settings.physics),
        AddOnce<engine::RenderSettings>(world),
        AddOnce<engine::SlicerSystem>(world),
        AddOnce<engine::AnimationSystem>(world),
        AddOnce<engine::TweenEngine>(world, world),
        AddOnce<engine::UiEventSystem>(world, world),
        AddOnce<engine::AudioSystem>(world),
        AddOnce<engine::Services>(world, settings.services, world.time(), preferences, settings.saveFolder),
    };
    SetGameLayerCollisions(systems.physics);
    // Added last, so its turn comes after the systems above, including Services, which works on
    // the same preferences.
    AddOnce<engine::PreferenceWriteBack>(world, preferences);
    return systems;
}

}  // namespace app
