#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/scene/world.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(World& world) {
    if (auto* system = world.GetSystem<AnimationSystem>()) return *system;
    return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Register(Animator& animator) {
    for (const auto& known : animators_)
        if (known == &animator) return;
    animators_.emplace_back(animator);
}

void AnimationSystem::Animate(float dt) {
    // Destroyed animators leave by swap-and-pop; the order of the others does not matter.
    for (std::size_t i = 0; i < animators_.size();) {
        Animator* animator = animators_[i].Get();
        if (!animator) {
            animators_[i] = animators_.back();
            animators_.pop_back();
            continue;
        }
        if (animator->isActiveAndEnabled()) animator->Advance(dt);
        ++i;
    }
}

void AnimationSystem::AnimateIK() {
    // Callbacks may destroy animators (deferred) or wake new ones: walk by index.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i].Get();
        if (animator && animator->isActiveAndEnabled()) animator->RunIKPass();
    }
}

}  // namespace engine
