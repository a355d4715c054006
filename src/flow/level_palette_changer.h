#pragma once
// Gives the level the stored colour palette when its scene is created and
// counts won levels towards the next palette of the cycle. A change earned by
// a win shows from the next loaded scene on (a restart included): the look of
// a scene never changes while it is played.

#include <memory>
#include <string_view>
#include <vector>

#include "flow/level_palette.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace game {

class LevelPaletteChanger : public engine::Component {
    ENGINE_COMPONENT(LevelPaletteChanger)
public:
    /// Root objects whose name holds this carry the ground pieces, one level down.
    static constexpr std::string_view GroundsRootObjectNamePart = "Ground";

    int changePaletteLevelStep = 3;  ///< won levels after which the palette changes (set in the scene)
    std::vector<std::shared_ptr<LevelPalette>> palettes;  ///< the palettes in cycle order (set in the scene)
    std::vector<engine::Handle<engine::Transform>> grounds;  ///< the ground pieces found in the scene

    /// Applies the stored palette, then counts every win of this scene.
    void Awake() override;
    /// Applies the palette under "CurrentPaletteIndex" to the scene's fog, sky,
    /// ambient light and every ground piece. Without palettes nothing changes.
    void ChangeLevelPalette();
    /// Rebuilds `grounds`: for every root object whose name holds "Ground", the
    /// first child of each of its children, in order.
    void CacheObjects();
    /// One more win: advances "NextPaletteProgress", and at `changePaletteLevelStep`
    /// moves "CurrentPaletteIndex" to the next palette (after the last, the first)
    /// and starts the progress again from 0.
    void UpdatePaletteProgress();

    /// The palette shown, or -1 when there is none.
    int AppliedPalette() const { return appliedPalette; }

private:
    void Apply(const LevelPalette& palette);

    int appliedPalette = -1;
    engine::Subscription onWinLevel;
};

}  // namespace game
