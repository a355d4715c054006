/*
 * Keeps the row of key icons in line with the number of chest keys held. Awake shows the current
 * keys at once, then hub events drive the changes: a changed count lights new slots, a used key
 * darkens the surplus after a short delay, and a win lights new slots after a longer one. The
 * count is reread when an update runs, so a delayed call works from the current number.
 */
#include "ui/keys_viewer.h"

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/animation/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "progression/player_progress.h"

namespace game {

namespace {

constexpr std::size_t kKeyPictureChild = 1;

/// `action` on the viewer `delay` game seconds from now, if it still exists.
void Later(KeysViewer& viewer, float delay, void (KeysViewer::*action)()) {
    UsefulMethods* delays = UsefulMethods::Instance();
    if (!delays) return;
    // The viewer may be gone when the delay ends, so the call keeps a handle and resolves it then;
    // a captured reference could dangle.
    const engine::Handle<KeysViewer> self(viewer);
    delays->DelayedCall(delay, [self, action] {
        if (KeysViewer* found = self.Get()) (found->*action)();
    });
}

}  // namespace

void KeysViewer::Awake() {
    EnableCurrentKeys();
    Observer* hub = Observer::Instance();
    if (!hub) return;
    onKeyCountChanged_ = hub->OnChestKeyCountChanged.Add([this] { AnimateKeys(); });
    onKeyUsed_ = hub->OnChestKeyUsed.Add([this] { Later(*this, kUsedDelay, &KeysViewer::UpdateKeys); });
    onWinLevel_ = hub->OnWinLevel.Add([this] { Later(*this, kWinDelay, &KeysViewer::AnimateKeys); });
}

engine::GameObject* KeysViewer::KeyPicture(std::size_t index) const {
    const engine::Animator* slot = index < keys.size() ? keys[index].Get() : nullptr;
    if (!slot || slot->transform().childCount() <= kKeyPictureChild) return nullptr;
    return &slot->transform().GetChild(kKeyPictureChild).gameObject();
}

void KeysViewer::EnableCurrentKeys() {
    const std::size_t held = std::size_t(PlayerProgress::ChestKeysCount());
    for (std::size_t i = 0; i < keys.size() && i < held; ++i)
        if (engine::GameObject* picture = KeyPicture(i)) picture->SetActive(true);
}

void KeysViewer::UpdateKeys() {
    // With 2 keys held and 3 slots, only the slot at index 2 goes dark.
    for (std::size_t i = std::size_t(PlayerProgress::ChestKeysCount()); i < keys.size(); ++i)
        if (engine::GameObject* picture = KeyPicture(i)) picture->SetActive(false);
}

void KeysViewer::AnimateKeys() {
    if (isActiveAndEnabled()) StartRoutine(LightNewKeys());
}

engine::Routine KeysViewer::LightNewKeys() {
    co_await engine::NextFrame();
    // Reading after the one-frame wait picks up count changes made later in the frame that started
    // this routine.
    const std::size_t held = std::size_t(PlayerProgress::ChestKeysCount());
    for (std::size_t i = 0; i < keys.size() && i < held; ++i) {
        engine::GameObject* picture = KeyPicture(i);
        // The picture's active state marks a slot as done, so overlapping runs do not light the
        // same slot twice.
        if (!picture || picture->activeSelf()) continue;  // already showing: no wait
        picture->SetActive(true);
        if (engine::Animator* slot = keys[i].Get()) slot->SetBool(kActiveParameter, true);
        co_await engine::WaitSeconds(kPerKeySeconds);
    }
}

}  // namespace game
