#pragma once
// The crafted sword: one active blade and one active hilt out of its sets,
// and a blade colour from the palette or the blade's own. Loads the saved
// choice before its first frame; the crafting screen changes it afterwards.

#include <map>
#include <memory>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "weapons/blade.h"
#include "weapons/blade_colors.h"
#include "weapons/hilt.h"
#include "weapons/skinned_sword.h"

namespace game {

/// Stage of the crafting screen.
enum class CurrentCraftStage : int { Blade = 0, Hilt = 1, BladeColor = 2 };

class CombinedSword : public SkinnedSword {
    ENGINE_COMPONENT(CombinedSword)
public:
    static constexpr float kDimmedAlpha = 0.3f;  ///< alpha of parts not being chosen

    std::vector<engine::Handle<Blade>> blades;  ///< every blade model, children of this sword
    std::vector<engine::Handle<Hilt>> hilts;    ///< every hilt model, children of this sword
    std::shared_ptr<BladeColors> colorsHolder;  ///< the palette
    int selectedBladeIndex = 0;                 ///< index into `blades` of the shown blade
    int selectedHiltIndex = 0;                  ///< index into `hilts` of the shown hilt
    int selectedColorIndex = -1;                ///< palette index of the applied colour; −1 the blade's own
    std::map<int, engine::Color> defaultBladeColor;          ///< each blade's own colour, by blade index
    engine::Handle<engine::MeshRenderer> _currentBladeMesh;  ///< renderer of the active blade

    CombinedSword() { SkinType = SwordSkin::CustomKatana; }

    /// Before the first frame: `LoadSavedSword`.
    void Start() override;

    /// Shows blade `index` (its colour untouched); `selectedColorIndex` back to 0.
    void SetBlade(int index);
    /// Shows hilt `index`.
    void SetHilt(int index);
    /// Palette colour `index` on the active blade; −1 its own default colour.
    void SetColor(int index);
    /// Highlights the parts the crafting stage chooses among.
    void HighlightModule(CurrentCraftStage stage);
    /// Alpha 1 on every blade's colour when true, 0.3 when false.
    void SetBladesHighlighted(bool highlighted);
    /// The same on every material of every hilt.
    void SetHiltsHighlighted(bool highlighted);
    /// `InitDefaultColors`, `LoadBlade`, `LoadHilt`, `LoadColor`.
    void LoadSavedSword();
    /// The blade named by "SavedBlade", or blade 0.
    void LoadBlade();
    /// The hilt named by "SavedHilt", or hilt 0.
    void LoadHilt();
    /// The palette colour saved as "SavedBladeColor"; nothing when empty or not in the palette.
    void LoadColor();
    /// Records every blade's own material colour.
    void InitDefaultColors();

private:
    engine::MeshRenderer* BladeRenderer(int index) const;
    bool ValidBlade(int index) const;
    bool ValidHilt(int index) const;
};

}  // namespace game
