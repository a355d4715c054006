/*
 * Slides and scales a strip of buttons frame by frame while the panel is shown. StartDrag turns on
 * both the finger-following and the nearest-button search; StopDrag ends the first at once, the
 * second after a delay, and raises ChangeWeapon for the chosen button. That event returns through
 * OnWeaponChanged, which writes the same nearestButtonIndex that Snap steers by, so a weapon
 * change raised elsewhere moves the strip too.
 */
#include "ui/weapon_buttons_holder.h"

#include <algorithm>
#include <cmath>

#include "core/useful_methods.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/rect_transform.h"
#include "ui/weapon_button.h"

namespace game {

void WeaponButtonsHolder::Awake() {
    if (engine::RectTransform* strip = scrollPanel.Get()) {
        scrollPanelPosition = strip->anchoredPosition;
        if (auto* drag = strip->gameObject().GetComponent<engine::DragEvents>()) {
            onBeginDrag_ = drag->onBeginDrag.Add([this](glm::vec2) { StartDrag(); });
            onEndDrag_ = drag->onEndDrag.Add([this](glm::vec2) { StopDrag(); });
        }
    }
    // The per-frame methods index this list by button number, so it must stay as long as buttons.
    // Without a centre mark the zeros remain, and every button counts as being at the centre.
    distancesToCenter.assign(buttons.size(), 0.0f);
    // The buttons stand evenly spaced with button 0 at the strip's origin.
    if (buttons.size() >= 2) {
        const engine::RectTransform* first = buttons[0] ? buttons[0]->RectTransform() : nullptr;
        const engine::RectTransform* second = buttons[1] ? buttons[1]->RectTransform() : nullptr;
        if (first && second)
            distanceBtwnButtons = std::abs(second->anchoredPosition.x - first->anchoredPosition.x);
    }
    WeaponButtonsPanel::Awake();
}

void WeaponButtonsHolder::CustomUpdate() {
    if (!Shown()) return;
    ScaleByDistance();
    // Runs before the strip moves, so Snap aims at the index chosen in this same frame.
    if (searchNearestButton) TrackNearestButton();
    if (dragging)
        FollowFinger();
    else
        Snap();
}

void WeaponButtonsHolder::MeasureDistances() {
    const engine::RectTransform* mark = center.Get();
    if (!mark) return;
    const float centreX = mark->position().x;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const WeaponButton* button = buttons[i].Get();
        const engine::RectTransform* rect = button ? button->RectTransform() : nullptr;
        if (rect) distancesToCenter[i] = std::abs(centreX - rect->position().x);
    }
}

void WeaponButtonsHolder::ScaleByDistance() {
    MeasureDistances();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        WeaponButton* button = buttons[i].Get();
        if (!button) continue;
        // Pins the ends of the range: a button 4 pixels away counts as 10, one 300 away as 150.
        const float distance = std::clamp(distancesToCenter[i], kNearSize, kFarSize);
        const float scale = UsefulMethods::Remap(distance, kNearSize, kFarSize, kNearScale, kFarScale);
        button->transform().SetLocalScale(glm::vec3(scale));
    }
}

void WeaponButtonsHolder::TrackNearestButton() {
    MeasureDistances();
    if (distancesToCenter.empty()) return;
    const float nearest = *std::min_element(distancesToCenter.begin(), distancesToCenter.end());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        WeaponButton* button = buttons[i].Get();
        if (!button) continue;
        // Exact comparison of floats works here because nearest is a copy of one of these very
        // elements. A locked button at the minimum matches neither branch, so the index stays on
        // the last unlocked choice.
        if (distancesToCenter[i] != nearest) {
            button->SetColorAsSelected(false);
        } else if (!button->IsLocked) {
            nearestButtonIndex = int(i);
            button->SetColorAsSelected(true);
        }
    }
}

void WeaponButtonsHolder::FollowFinger() {
    engine::RectTransform* strip = scrollPanel.Get();
    if (!strip) return;
    const float pointerX = world().input().mousePosition().x;
    // With the strip at -200 when the drag began at pointer 500, a pointer now at 450 gives -250.
    // The height stays at the value read in Awake.
    strip->anchoredPosition = {dragStartX_ + pointerX - dragStartPointerX_, scrollPanelPosition.y};
}

void WeaponButtonsHolder::Snap() {
    engine::RectTransform* strip = scrollPanel.Get();
    if (!strip) return;
    // Button 0 is centred at offset 0, so with a spacing of 300 button 2 needs the strip at -600.
    const float target = -distanceBtwnButtons * float(nearestButtonIndex);
    const float factor = float(world().time().deltaTime()) * kSnapRate;
    // Covers a share of the remaining way each frame: at 1/60 s the factor is 0.25, so from 0
    // towards -600 the strip goes to -150, then -262.5.
    const float x = strip->anchoredPosition.x + (target - strip->anchoredPosition.x) * factor;
    strip->anchoredPosition = {x, scrollPanelPosition.y};
}

void WeaponButtonsHolder::StartDrag() {
    dragging = true;
    searchNearestButton = true;
    // From here the strip keeps its offset to the finger.
    dragStartPointerX_ = world().input().mousePosition().x;
    if (const engine::RectTransform* strip = scrollPanel.Get()) dragStartX_ = strip->anchoredPosition.x;
}

void WeaponButtonsHolder::StopDrag() {
    dragging = false;
    if (UsefulMethods* delays = UsefulMethods::Instance()) {
        // The delayed call can outlive this component, so it holds a handle that is resolved when
        // it runs, not a bare this.
        const engine::Handle<WeaponButtonsHolder> self(*this);
        delays->DelayedCall(kSearchLinger, [self] {
            if (WeaponButtonsHolder* holder = self.Get()) holder->searchNearestButton = false;
        });
    }
    if (nearestButtonIndex < 0 || std::size_t(nearestButtonIndex) >= buttons.size()) return;
    // The lock is tested again because the index starts at 0 without any check that button 0 is
    // unlocked.
    if (WeaponButton* button = buttons[std::size_t(nearestButtonIndex)].Get(); button && !button->IsLocked)
        button->OnChangeGun();
}

void WeaponButtonsHolder::OnWeaponChanged(int selectedIndex) {
    // A -1 from Highlight means no unlocked button holds the weapon; the strip then keeps its
    // present target.
    if (selectedIndex >= 0) nearestButtonIndex = selectedIndex;
}

}  // namespace game
