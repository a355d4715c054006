/*
 * Plays a praise word and fades its label. Awake must come first, since it finds the animator and
 * label and builds the state table the other methods search. SetTextAndPlay starts a state, and
 * LateUpdate then derives the opacity from the animator's current state, keeping no timer of its
 * own.
 */
#include "player/stimulation_text.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace game {

void StimulationText::Awake() {
    UIanimator = GetComponent<engine::Animator>();
    text = GetComponent<engine::Text>();
    animations.BuildStateDictionary();
}

bool StimulationText::IsPlaying(StimulType type) const {
    const engine::Animator* animator = UIanimator.Get();
    const auto state = animations.stateDictionary.find(type);
    // A word with no state, such as None, or with an empty state name never counts as playing.
    if (!animator || state == animations.stateDictionary.end() || state->second.empty()) return false;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    return info.IsName(state->second) && info.normalizedTime < 1;
}

bool StimulationText::isInsanePlaying() const { return IsPlaying(StimulType::Insane); }

void StimulationText::SetTextAndPlay(StimulType textTypeToSet) {
    if (isInsanePlaying()) return;
    // The text is set before the table lookup, so None changes the label yet starts no animation.
    if (engine::Text* label = text.Get()) label->SetText(StimulTypeName(textTypeToSet));
    const auto state = animations.stateDictionary.find(textTypeToSet);
    if (state == animations.stateDictionary.end()) return;
    if (engine::Animator* animator = UIanimator.Get()) animator->CrossFadeInFixedTime(state->second, 0, 0);
}

void StimulationText::LateUpdate() {
    engine::Text* label = text.Get();
    const engine::Animator* animator = UIanimator.Get();
    if (!label || !animator) return;
    const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // Stays 0 unless one of the words is the current state; a quarter of the way through, the
    // opacity is 1 - 0.25 = 0.75.
    float opacity = 0;
    for (const auto& [type, state] : animations.stateDictionary)
        if (!state.empty() && info.IsName(state)) opacity = std::clamp(1 - info.normalizedTime, 0.0f, 1.0f);
    label->SetAlpha(opacity);
}

}  // namespace game
