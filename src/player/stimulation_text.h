#pragma once
// A praise label that plays one of three short animated words on request.
// While "Insane" plays, further requests are ignored, so the biggest praise is
// always seen to its end. The label fades out over its word's animation.

#include "platform/animation/animator.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "player/stimul_animations.h"

namespace game {

class StimulationText : public engine::Component {
    ENGINE_COMPONENT(StimulationText)
public:
    StimulAnimations animations;                  ///< the words' animator states (scene)
    engine::Handle<engine::Animator> UIanimator;  ///< the label's animator, from our object
    engine::Handle<engine::Text> text;            ///< the label, from our object

    /// True while the "Insane" animation has not played through.
    bool isInsanePlaying() const;

    /// Shows the word of `textTypeToSet` and cuts to its animation; `None` shows "None"
    /// and plays nothing. Ignored while `isInsanePlaying`.
    void SetTextAndPlay(StimulType textTypeToSet);

    /// Takes the animator and the label from our object; builds the state table.
    void Awake() override;
    /// The label's opacity follows its word's animation: full at the start, gone at its end.
    void LateUpdate() override;

private:
    bool IsPlaying(StimulType type) const;
};

}  // namespace game
