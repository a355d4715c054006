/*
 * Shows one blade and one hilt by switching their objects on and off, and paints the active
 * blade's material. The loading order matters: the blades' own colours are recorded before any
 * painting, the blade is chosen next because SetColor paints the current blade's renderer, and the
 * saved colour comes after it because SetBlade resets the colour index. SetBlade, SetHilt and
 * SetColor serve both loading and later changes, and keep the selected indices up to date.
 */
#include "weapons/combined_sword.h"

#include "platform/scene/game_object.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {
namespace {

void SetAlpha(engine::Material* material, float alpha) {
    // Only the fourth component changes, so the red, green and blue of a painted blade survive
    // dimming.
    if (material) material->color.w = alpha;
}

}  // namespace

void CombinedSword::Start() { LoadSavedSword(); }

void CombinedSword::LoadSavedSword() {
    InitDefaultColors();
    LoadBlade();
    LoadHilt();
    LoadColor();
}

void CombinedSword::InitDefaultColors() {
    for (int i = 0; i < int(blades.size()); ++i) {
        engine::MeshRenderer* renderer = BladeRenderer(i);
        // A blade without a renderer or material gets no entry in the map, which SetColor allows
        // for when it looks one up.
        engine::Material* material = renderer ? renderer->material() : nullptr;
        if (material) defaultBladeColor[i] = material->color;
    }
}

void CombinedSword::LoadBlade() {
    // Turns all of them off, since SetBlade hides only the previously selected blade and others
    // may be active in the scene.
    for (const auto& blade : blades)
        if (blade) blade->gameObject().SetActive(false);
    const std::string saved = Prefs::Store().GetString(GameConstants::PrefsSavedBlade);
    // Index 0 stands for a saved name that no blade bears. Among blades of equal name the first
    // wins.
    int found = 0;
    for (int i = 0; i < int(blades.size()); ++i)
        if (blades[std::size_t(i)] && blades[std::size_t(i)]->gameObject().name == saved) {
            found = i;
            break;
        }
    SetBlade(found);
}

void CombinedSword::LoadHilt() {
    for (const auto& hilt : hilts)
        if (hilt) hilt->gameObject().SetActive(false);
    const std::string saved = Prefs::Store().GetString(GameConstants::PrefsSavedHilt);
    int found = 0;
    for (int i = 0; i < int(hilts.size()); ++i)
        if (hilts[std::size_t(i)] && hilts[std::size_t(i)]->gameObject().name == saved) {
            found = i;
            break;
        }
    SetHilt(found);
}

void CombinedSword::LoadColor() {
    const std::string saved = Prefs::Store().GetString(GameConstants::PrefsSavedBladeColor);
    // With no saved text or no palette, the blade keeps the colour it has.
    if (saved.empty() || !colorsHolder) return;
    if (std::optional<int> index = colorsHolder->IndexOfSaved(saved)) SetColor(*index);
}

void CombinedSword::SetBlade(int index) {
    // Hides the old blade before showing the new one; in this order, choosing the same index again
    // still ends with the blade active.
    if (ValidBlade(selectedBladeIndex))
        blades[std::size_t(selectedBladeIndex)]->gameObject().SetActive(false);
    selectedColorIndex = 0;
    selectedBladeIndex = index;
    if (!ValidBlade(index)) {
        // Cleared so that a later SetColor cannot paint a blade that is no longer shown.
        _currentBladeMesh = nullptr;
        return;
    }
    blades[std::size_t(index)]->gameObject().SetActive(true);
    _currentBladeMesh = BladeRenderer(index);
}

// An index outside the set, or one of an empty slot, is stored but leaves no hilt visible.
void CombinedSword::SetHilt(int index) {
    if (ValidHilt(selectedHiltIndex)) hilts[std::size_t(selectedHiltIndex)]->gameObject().SetActive(false);
    selectedHiltIndex = index;
    if (ValidHilt(index)) hilts[std::size_t(index)]->gameObject().SetActive(true);
}

void CombinedSword::SetColor(int index) {
    engine::Material* material = _currentBladeMesh ? _currentBladeMesh->material() : nullptr;
    if (material) {
        if (index == -1) {
            auto own = defaultBladeColor.find(selectedBladeIndex);
            if (own != defaultBladeColor.end()) material->color = own->second;
        } else if (colorsHolder && index >= 0 && index < int(colorsHolder->colors.size())) {
            // An index outside the palette leaves the material as it was.
            material->color = colorsHolder->colors[std::size_t(index)];
        }
    }
    selectedColorIndex = index;
}

// Dims what is not being chosen: the Blade stage dims the hilts and the Hilt stage the blades.
// BladeColor passes both tests, so the whole sword stays at full alpha.
void CombinedSword::HighlightModule(CurrentCraftStage stage) {
    SetBladesHighlighted(stage != CurrentCraftStage::Hilt);
    SetHiltsHighlighted(stage != CurrentCraftStage::Blade);
}

void CombinedSword::SetBladesHighlighted(bool highlighted) {
    for (int i = 0; i < int(blades.size()); ++i)
        if (engine::MeshRenderer* renderer = BladeRenderer(i))
            SetAlpha(renderer->material(), highlighted ? 1.0f : kDimmedAlpha);
}

void CombinedSword::SetHiltsHighlighted(bool highlighted) {
    for (const auto& hilt : hilts) {
        if (!hilt) continue;
        auto* renderer = hilt->GetComponent<engine::MeshRenderer>();
        if (!renderer) continue;
        // A hilt may carry several materials, so each is dimmed, whereas for a blade only the
        // renderer's material() is handled.
        for (const engine::MaterialRef& material : renderer->materials())
            SetAlpha(material.get(), highlighted ? 1.0f : kDimmedAlpha);
    }
}

engine::MeshRenderer* CombinedSword::BladeRenderer(int index) const {
    return ValidBlade(index) ? blades[std::size_t(index)]->GetComponent<engine::MeshRenderer>() : nullptr;
}

bool CombinedSword::ValidBlade(int index) const {
    // The last test rejects empty slots, so callers can dereference the handle after a true
    // result.
    return index >= 0 && index < int(blades.size()) && blades[std::size_t(index)];
}

bool CombinedSword::ValidHilt(int index) const {
    return index >= 0 && index < int(hilts.size()) && hilts[std::size_t(index)];
}

}  // namespace game
