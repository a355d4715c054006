/*
 * Runs a draggable strip of skin buttons: each update moves the strip, resizes the buttons by
 * their distance to the centre mark and eases the strip towards nearestButtonIndex. That index has
 * two writers: the search during and shortly after a drag, and UpdateButtons when a skin is
 * broadcast on the hub. Dragging only moves the highlight; it broadcasts no skin. Start must size
 * distancesToCenter before the first search, which indexes it in step with buttons.
 */
#include "ui/sword_skin_buttons_holder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/observer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "ui/sword_skin_button.h"

namespace game {

float SwordSkinButtonsHolder::ScaleAt(float distance, glm::vec2 scales) {
    const float clamped = std::clamp(distance, kNearDistance, kFarDistance);
    // Linear between the two limits: with scales {1.2, 0.8}, a distance of 80 is (80 - 10) / 140 =
    // 0.5 of the way, giving 1.0.
    return scales.x + (clamped - kNearDistance) / (kFarDistance - kNearDistance) * (scales.y - scales.x);
}

void SwordSkinButtonsHolder::Start() {
    if (Observer* hub = Observer::Instance()) {
        onChangeSwordSkin_ = hub->ChangeSwordSkin.Add([this](SwordSkin skin) { UpdateButtons(skin); });
        onStartGame_ = hub->OnStartGame.Add([this] { gameObject().SetActive(false); });
    }
    if (engine::DragEvents* drag = dragArea.Get()) {
        onBeginDrag_ = drag->onBeginDrag.Add([this](glm::vec2 pointer) { StartDrag(pointer); });
        onEndDrag_ = drag->onEndDrag.Add([this](glm::vec2) { StopDrag(); });
    }
    // Start carries on after hiding, so the stored skin is still broadcast to the hub's other
    // listeners on level 1.
    if (PlayerProgress::CurrentUILevel() == 1) gameObject().SetActive(false);
    InitializePlaces();
    InitializeButtons();
    // Must come last: the broadcast returns through the subscription above to UpdateButtons, which
    // reads the IsLocked flags that InitializeButtons has just set.
    SelectLastSelectedSkin();
}

void SwordSkinButtonsHolder::InitializePlaces() {
    if (const engine::RectTransform* strip = scrollPanel.Get()) scrollPanelPosition = strip->anchoredPosition;
    distancesToCenter.assign(buttons.size(), 0.0f);
    // The spacing is measured on the first two buttons alone and taken to hold for the whole
    // strip; with fewer than two it keeps its value.
    if (buttons.size() < 2) return;
    const engine::RectTransform* first = buttons[0] ? buttons[0]->RectTransform() : nullptr;
    const engine::RectTransform* second = buttons[1] ? buttons[1]->RectTransform() : nullptr;
    if (first && second)
        distanceBtwnButtons = std::abs(second->anchoredPosition.x - first->anchoredPosition.x);
}

void SwordSkinButtonsHolder::InitializeButtons() {
    for (const auto& handle : buttons)
        if (SwordSkinButton* button = handle.Get()) button->Initialize();
    if (buttons.empty() || GameConstants::StoredSwordCrafted.Read() != 0) return;
    if (SwordSkinButton* crafted = buttons.back().Get()) crafted->gameObject().SetActive(false);
}

void SwordSkinButtonsHolder::SelectLastSelectedSkin() {
    if (Observer* hub = Observer::Instance())
        hub->ChangeSwordSkin(SwordSkin(GameConstants::StoredLastSelectedSkin.Read()));
}

void SwordSkinButtonsHolder::UpdateButtons(SwordSkin selectedGun) {
    for (int i = 0; i < int(buttons.size()); ++i) {
        SwordSkinButton* button = buttons[std::size_t(i)].Get();
        if (!button) continue;
        const bool selected = button->SwordSkin() == selectedGun && !button->IsLocked;
        // When no button qualifies, for example because the skin is locked, the index stays and
        // the strip keeps its snap target.
        if (selected) nearestButtonIndex = i;
        button->SetColorAsSelected(selected);
    }
}

// The finger moves the strip first, so sizes and the nearest button are computed from this frame's
// positions; the snap then uses the index just found.
void SwordSkinButtonsHolder::CustomUpdate() {
    FollowFinger();
    UpdateButtonsSizes();
    TryFindNearestToCenterButton();
    TryClampNearestButtonToCenter();
}

float SwordSkinButtonsHolder::DistanceToCenter(const SwordSkinButton& button) const {
    const engine::RectTransform* mark = center.Get();
    const engine::RectTransform* rect = button.RectTransform();
    // With nothing to measure, the far limit yields the smallest scale.
    if (!mark || !rect) return kFarDistance;
    // Screen pixels back to the canvas's own, in which the sizes are laid out.
    const float pixelsPerUnit = std::max(mark->ComputeFrame().scale.x, 1e-6f);
    return std::abs(mark->position().x - rect->position().x) / pixelsPerUnit;
}

void SwordSkinButtonsHolder::UpdateButtonsSizes() {
    for (const auto& handle : buttons) {
        SwordSkinButton* button = handle.Get();
        if (!button || !button->RectTransform()) continue;
        button->RectTransform()->transform().SetLocalScale(
            glm::vec3(ScaleAt(DistanceToCenter(*button), maxMinScale)));
    }
}

void SwordSkinButtonsHolder::TryFindNearestToCenterButton() {
    if (!searchNearestButton) return;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const SwordSkinButton* button = buttons[i].Get();
        // Hidden or missing buttons get the largest float, so the hidden crafted sword's button
        // cannot win over a visible one.
        distancesToCenter[i] = button && button->gameObject().activeSelf()
                                   ? DistanceToCenter(*button)
                                   : std::numeric_limits<float>::max();
        nearest = std::min(nearest, distancesToCenter[i]);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SwordSkinButton* button = buttons[i].Get();
        if (!button) continue;
        // Exact float comparison works here because nearest is a copy of one of these stored
        // distances.
        const bool isNearest = distancesToCenter[i] == nearest;
        if (isNearest) nearestButtonIndex = int(i);  // the last of equals wins
        button->SetColorAsSelected(isNearest);
    }
}

void SwordSkinButtonsHolder::TryClampNearestButtonToCenter() {
    engine::RectTransform* strip = scrollPanel.Get();
    if (dragging || !strip) return;
    // Button 0 is centred with the strip at x = 0, so with a spacing of 200 button 3 needs x =
    // -600.
    const float target = -(distanceBtwnButtons * float(nearestButtonIndex));
    // A 0.02 s frame covers 0.3 of the remaining way; the cap at 1 keeps frames longer than 1/15 s
    // from overshooting the target.
    const float rate = std::min(1.0f, world().time().deltaTime() * kSnapRate);
    strip->anchoredPosition = {strip->anchoredPosition.x + (target - strip->anchoredPosition.x) * rate,
                               scrollPanelPosition.y};
}

void SwordSkinButtonsHolder::FollowFinger() {
    engine::RectTransform* strip = scrollPanel.Get();
    if (!dragging || !strip || !dragArea) return;
    const engine::RectTransform* mark = center.Get();
    const float pixelsPerUnit = mark ? std::max(mark->ComputeFrame().scale.x, 1e-6f) : 1.0f;
    // Measured from where the drag began, not from the last frame, so rounding errors do not add
    // up; dividing by the scale turns screen pixels into the strip's units.
    const float moved = (world().input().mousePosition().x - dragFrom_.x) / pixelsPerUnit;
    strip->anchoredPosition = {stripXAtDragStart_ + moved, scrollPanelPosition.y};
}

void SwordSkinButtonsHolder::StartDrag(glm::vec2 pointer) {
    dragging = true;
    dragFrom_ = pointer;
    if (const engine::RectTransform* strip = scrollPanel.Get())
        stripXAtDragStart_ = strip->anchoredPosition.x;
    searchNearestButton = true;
    // A timer left from the previous drag would otherwise end the search in the middle of this
    // one.
    if (stopSearch_) StopRoutine(stopSearch_);
    stopSearch_ = {};
}

void SwordSkinButtonsHolder::StopDrag() {
    dragging = false;
    stopSearch_ = StartRoutine(StopSearchLater());
}

engine::Routine SwordSkinButtonsHolder::StopSearchLater() {
    co_await engine::WaitSeconds(kSearchAfterDragSeconds);
    // From here on the index changes only through UpdateButtons, so a chosen skin's button stays
    // the snap target.
    searchNearestButton = false;
}

}  // namespace game
