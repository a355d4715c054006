/*
 * Describes the texture sheet animation to the content registry, pairing field names with members,
 * value bounds and a final check on the whole component.
 */
#include "effects/effects_types.h"

#include "effects/animation_uv.h"
#include "platform/content/field_bounds.h"

namespace game {

void RegisterEffectsTypes(engine::TypeRegistry& registry) {
    // The cell, countdown and coordinate buffers are left out because Awake and PlayParticles set
    // them up again. IndexLock's lower bound is -1, the value that means no lock. An IndexPack
    // beyond the table passes its bounds here, since ShownBlock clamps it to the last block.
    registry.AddComponent<AnimationUV>("AnimationUV")
        .Field("uvAnimationTileX", &AnimationUV::uvAnimationTileX, engine::Between(1, 1024))
        .Field("uvAnimationTileY", &AnimationUV::uvAnimationTileY, engine::Between(1, 1024))
        .Field("PackOffset", &AnimationUV::PackOffset)
        .Field("IndexPack", &AnimationUV::IndexPack, engine::Between(0, 1024))
        .Field("framesPerSecond", &AnimationUV::framesPerSecond, engine::Between(0, 1000))
        .Field("loop", &AnimationUV::loop)
        .Field("play", &AnimationUV::play)
        .Field("RandomAnimation", &AnimationUV::RandomAnimation)
        .Field("IndexLock", &AnimationUV::IndexLock, engine::Between(-1, 1024))
        .Check([](const AnimationUV& sheet, engine::CheckReport& report) {
            // Without a block there is no part of the sheet to show.
            if (sheet.PackOffset.empty()) report.Error("PackOffset", "expected at least one block offset");
        });
}

}  // namespace game
