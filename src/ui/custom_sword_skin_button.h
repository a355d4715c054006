#pragma once
// The picture on the skin carousel's crafted-sword button: the saved blade
// and hilt icons, the blade tinted with the saved colour. Hidden until a
// blade and a hilt have been saved.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/ui/sprite.h"
#include "weapons/blade_colors.h"

namespace engine {
class Image;
}

namespace game {

class CustomSwordSkinButton : public engine::Component {
    ENGINE_COMPONENT(CustomSwordSkinButton)
public:
    engine::Handle<engine::Image> bladeImage;   ///< the blade's icon
    engine::Handle<engine::Image> hiltImage;    ///< the hilt's icon
    std::shared_ptr<BladeColors> colorsHolder;  ///< the palette saved colours come from
    std::vector<std::shared_ptr<const engine::Sprite>>
        bladeIcons;  ///< "Katana_blade", "Cyber_blade", "Light_saber_blade"
    std::vector<std::shared_ptr<const engine::Sprite>>
        hiltIcons;  ///< "Katana_hilt", "Cyber_hilt", "Light_saber_hilt"

    /// Index of a saved part name among the three known ones of `names`; none for another name.
    static int IconIndex(std::string_view saved, const char* const (&names)[3]);

    /// `UpdateButton` at creation and on every `OnLoadNextScene`.
    void Awake() override;
    /// Hides the button without a saved blade and hilt; otherwise shows their icons and colour.
    void UpdateButton();

private:
    engine::Subscription onLoadNextScene_;
};

}  // namespace game
