#include "app/game_content.h"

#include <cstdlib>
#include <filesystem>

#include "boss/boss_types.h"
#include "core/core_content.h"
#include "effects/effects_types.h"
#include "enemies/enemies_types.h"
#include "flow/flow_types.h"
#include "platform/animation/animation_content.h"
#include "platform/audio/audio_content.h"
#include "platform/physics/physics_content.h"
#include "platform/render/render_content.h"
#include "platform/slicer/slicer_content.h"
#include "platform/ui/ui_content.h"
#include "player/player_types.h"
#include "progression/progression_types.h"
#include "services/service_types.h"
#include "ui/screen_types.h"
#include "weapons/weapons_types.h"

namespace app {

std::string DefaultContentRoot() {
    if (const char* fromEnvironment = std::getenv("BR_CONTENT_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    if (std::filesystem::is_regular_file("content/build_list.json", error)) return "content";
    return BR_DEFAULT_CONTENT_DIR;
}

void RegisterContentTypes(engine::TypeRegistry& registry) {
    // Objects, transforms, names, tags, layers and the active flag are part of
    // the object format itself. Each folder with components or records adds
    // its registration call here as it lands. Records come before the types
    // that hold them only for the schema's reading order; lookups are by name.
    engine::RegisterRenderTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterAnimationTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterSlicerTypes(registry);
    game::RegisterCoreTypes(registry);
    game::RegisterEffectsTypes(registry);
    game::RegisterProgressionTypes(registry);
    game::RegisterFlowTypes(registry);
    game::RegisterServiceTypes(registry);
    game::RegisterWeaponsTypes(registry);
    game::RegisterEnemiesTypes(registry);
    game::RegisterBossTypes(registry);
    game::RegisterPlayerTypes(registry);
    game::RegisterScreenTypes(registry);
}

}  // namespace app
