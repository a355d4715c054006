#pragma once
// A text that pops up: new words and colour, and its animation from the start.

#include <string_view>

#include "platform/animation/animator.h"
#include "platform/render/color.h"
#include "platform/ui/text.h"

namespace game {

class PopupText : public engine::Component {
    ENGINE_COMPONENT(PopupText)
public:
    static constexpr std::string_view kPopupState = "Popup";  ///< the animator state replayed

    engine::Handle<engine::Animator> animator;  ///< has a state "Popup"
    engine::Handle<engine::Text> popupText;     ///< the words shown

    /// Sets the text and its colour, then restarts "Popup" at its beginning with no blend (layer 0).
    void SetPopup(std::string_view text, engine::Color color);
};

}  // namespace game
