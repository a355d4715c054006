/*
 * Boils the first touch down to a phase, a movement and a four-way direction, held in static
 * fields that every reader shares. `Update` wipes the per-frame values and then fills them from
 * touch 0, so what a reader sees depends on whether it runs before or after that step. The two
 * pointer positions outlive the frame and change only on certain phases.
 */
#include "player/input_manager.h"

#include <fmt/format.h>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/scene/world.h"

namespace game {

namespace {
std::string VectorText(glm::vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
}  // namespace

std::string ToString(TapPhase phase) {
    switch (phase) {
        case TapPhase::NONE:
            return "NONE";
        case TapPhase::BEGAN:
            return "BEGAN";
        case TapPhase::MOVED:
            return "MOVED";
        case TapPhase::STATIONARY:
            return "STATIONARY";
        case TapPhase::ENDED:
            return "ENDED";
        case TapPhase::CANCELED:
            return "CANCELED";
    }
    // Reached only by a number outside the enum, which is then printed as it is.
    return std::to_string(int(phase));
}

std::string ToString(Swipe swipe) {
    switch (swipe) {
        case Swipe::NONE:
            return "NONE";
        case Swipe::UP:
            return "UP";
        case Swipe::DOWN:
            return "DOWN";
        case Swipe::LEFT:
            return "LEFT";
        case Swipe::RIGHT:
            return "RIGHT";
    }
    return std::to_string(int(swipe));
}

bool InputManager::IsTapped() {
    engine::World* world = engine::World::Current();
    return world && world->input().touchCount() > 0;
}

Swipe InputManager::GetSwipe(glm::vec2 move) {
    // For example, (3, -2) gives RIGHT, (2, 2) gives UP and (0, -1) gives DOWN.
    if (std::abs(move.x) > std::abs(move.y)) return move.x > 0 ? Swipe::RIGHT : Swipe::LEFT;
    if (move.y > 0) return Swipe::UP;
    if (move.y < 0) return Swipe::DOWN;
    return Swipe::NONE;
}

std::string InputManager::ToString() {
    // The placeholders are numbered out of order: {2}, the position, is the third argument and
    // {1}, the direction, the second.
    return fmt::format("Phase: {0}, Current position - {2}, Direction - {1}", game::ToString(tapPhase_),
                       VectorText(inputDeltaNormalized_), VectorText(_lastTapPos));
}

// Leaves both pointer positions alone, since they must last from frame to frame; `Start` zeroes
// them itself.
void InputManager::Clear() {
    inputDelta_ = glm::vec2(0);
    inputDeltaNormalized_ = glm::vec2(0);
    tapPhase_ = TapPhase::NONE;
    swipe_ = Swipe::NONE;
}

void InputManager::Start() {
    Clear();
    _lastTapPos = glm::vec2(0);
    _startSwipePos = glm::vec2(0);
}

void InputManager::Update() {
    Clear();
    const engine::Input& input = world().input();
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            tapPhase_ = TapPhase::BEGAN;
            _startSwipePos = input.mousePosition();
            _lastTapPos = input.mousePosition();
            break;
        case engine::TouchPhase::Moved: {
            tapPhase_ = TapPhase::MOVED;
            glm::vec2 delta = touch.deltaPosition;
            // Flipped before anything is stored, so the delta, its unit vector and the swipe
            // agree.
            if (invertVertical) delta.y = -delta.y;
            inputDelta_ = delta;
            const bool moved = delta != glm::vec2(0);
            // Normalising a zero vector would divide by zero. A delta of (3, 4) becomes (0.6,
            // 0.8), and its swipe is UP.
            inputDeltaNormalized_ = moved ? glm::normalize(delta) : glm::vec2(0);
            if (moved) swipe_ = GetSwipe(delta);
            break;
        }
        case engine::TouchPhase::Stationary:
            tapPhase_ = TapPhase::STATIONARY;
            break;
        case engine::TouchPhase::Ended:
            tapPhase_ = TapPhase::ENDED;
            _startSwipePos = glm::vec2(0);
            break;
        case engine::TouchPhase::Canceled:
            tapPhase_ = TapPhase::CANCELED;
            _startSwipePos = glm::vec2(0);
            break;
    }
}

}  // namespace game
