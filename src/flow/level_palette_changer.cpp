/*
 * Dresses the scene in the palette the save points to and keeps count of wins in the same save.
 * Awake first applies the palette, then subscribes to the win event, so a win only writes the
 * stored progress and index, and the next scene's Awake picks them up. Applying has two parts: the
 * world's render settings, and the material of the ground pieces collected just before.
 */
#include "flow/level_palette_changer.h"

#include <fmt/format.h>

#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

void LevelPaletteChanger::Awake() {
    ChangeLevelPalette();
    if (Observer* hub = Observer::Instance())
        onWinLevel = hub->OnWinLevel.Add([this] { UpdatePaletteProgress(); });
}

void LevelPaletteChanger::ChangeLevelPalette() {
    CacheObjects();
    if (palettes.empty()) return;
    // An index beyond the list (a save from content with more palettes) still
    // picks one of the cycle rather than leaving the level unlit.
    const int index = GameConstants::StoredCurrentPaletteIndex.Read() % int(palettes.size());
    const LevelPalette* palette = palettes[std::size_t(index)].get();
    if (!palette) return;
    Apply(*palette);
    // Reached only after a palette was applied; an empty list or a null entry leaves the earlier
    // value.
    appliedPalette = index;
}

void LevelPaletteChanger::Apply(const LevelPalette& palette) {
    if (auto* look = world().GetSystem<engine::RenderSettings>()) {
        look->fog = true;  // a palette without its fog would show none of its distance
        look->fogColor = palette.fogColor;
        look->ambientSkyColor = palette.ambientSkyColor;
        look->ambientGroundColor = palette.ambientGroundColor;
        look->skybox = palette.sky;
    }
    // Tested after the render settings are written, so a palette without a ground material still
    // changes fog, light and sky.
    if (!palette.ground) return;
    for (const auto& piece : grounds)
        if (engine::Transform* transform = piece.Get())
            if (auto* renderer = transform->gameObject().GetComponent<engine::Renderer>())
                renderer->SetSharedMaterial(palette.ground);
}

void LevelPaletteChanger::CacheObjects() {
    // Cleared first, so a repeated call does not list a piece twice.
    grounds.clear();
    for (engine::Transform* root : world().activeScene().rootTransforms()) {
        if (root->gameObject().name.find(GroundsRootObjectNamePart) == std::string::npos) continue;
        // The childCount test guards GetChild(0); a group without children adds nothing.
        for (engine::Transform* group : root->children())
            if (group->childCount() > 0) grounds.emplace_back(&group->GetChild(0));
    }
}

void LevelPaletteChanger::UpdatePaletteProgress() {
    int progress = GameConstants::StoredNextPaletteProgress.Read() + 1;
    int index = GameConstants::StoredCurrentPaletteIndex.Read();
    // With a step of 3, two wins store progress 1 and 2; the third stores 0 and moves the index,
    // from 2 back to 0 with 3 palettes.
    if (progress >= changePaletteLevelStep) {
        progress = 0;
        index = palettes.empty() ? 0 : (index + 1) % int(palettes.size());
    }
    auto& save = Prefs::Store();
    save.SetInt(GameConstants::PrefsNextPaletteProgress, progress);
    save.SetInt(GameConstants::PrefsCurrentPaletteIndex, index);
    engine::Log::Info(
        fmt::format("update palette indexes. progress == {0}. palette index == {1}", progress, index));
}

}  // namespace game
