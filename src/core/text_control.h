#pragma once
// Switches between two texts: the one a level designer sees while editing,
// and the one shown while the game runs.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace game {

class TextControl : public engine::Component {
    ENGINE_COMPONENT(TextControl)
public:
    engine::Handle<engine::GameObject> editorText;    ///< hidden when the game runs
    engine::Handle<engine::GameObject> playModeText;  ///< shown when the game runs

    /// Before the first frame: hides `editorText`, shows `playModeText` (either may be absent).
    void Start() override;
};

}  // namespace game
