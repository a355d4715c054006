/*
 * Keeps a hint hand over one robot laser by reacting to events. Awake gathers the lasers and
 * subscribes to their blasts; Start subscribes to waypoint starts, each of which picks a laser
 * after a delay and shows the hand. Blasts on the following level prune the shared list and pick
 * again, while Update only moves the hand to whatever followLaser names.
 */
#include "boss/blink_hand_on_robo_laser.h"

#include <algorithm>

#include "core/observer.h"
#include "core/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "progression/player_progress.h"

namespace game {

BlinkHandOnRoboLaser::BlinkHandOnRoboLaser(const BlinkHandOnRoboLaser& other)
    : Component(other), center(other.center) {}

void BlinkHandOnRoboLaser::Awake() {
    camera = engine::Camera::main();
    std::vector<RoboLaser*> found;
    world().FindObjectsOfType(found);
    lasers.assign(found.begin(), found.end());
    // HandleExplosions walks lasers, so the list has to be filled first.
    HandleExplosions();
    SetShown(false);
}

void BlinkHandOnRoboLaser::Start() {
    if (Observer* hub = Observer::Instance())
        onPointStarted_ = hub->OnPointStarted.Add([this](ControlPoint&) { StartRoutine(ShowAfterDelay()); });
}

void BlinkHandOnRoboLaser::HandleExplosions() {
    onExploded_.clear();
    onExploded_.reserve(lasers.size());
    for (const auto& laser : lasers)
        if (RoboLaserHealth* health = laser ? laser->Health() : nullptr)
            onExploded_.push_back(health->OnExploded.Add([this] { OnLaserExploded(); }));
}

engine::Routine BlinkHandOnRoboLaser::ShowAfterDelay() {
    co_await engine::WaitSeconds(kShowDelay);
    EnableTutorialOnStart();
}

void BlinkHandOnRoboLaser::EnableTutorialOnStart() {
    followLaser = FirstToMark();
    // Before the robot has placed its lasers there is nothing to point at.
    SetShown(bool(followLaser));
}

// Both passes run from the back of the list, so the last match wins: of three lasers with the
// first two on points marked "Center", the second is returned. Without such a point the last
// active laser serves, and null means that none is active either.
RoboLaser* BlinkHandOnRoboLaser::FirstToMark() const {
    for (auto it = lasers.rbegin(); it != lasers.rend(); ++it) {
        RoboLaser* laser = it->Get();
        const engine::Transform* place = laser ? laser->Center() : nullptr;
        if (place && place->gameObject().name.find(kCenterMark) != std::string::npos) return laser;
    }
    for (auto it = lasers.rbegin(); it != lasers.rend(); ++it)
        if (RoboLaser* laser = it->Get(); laser && laser->gameObject().activeSelf()) return laser;
    return nullptr;
}

void BlinkHandOnRoboLaser::OnLaserExploded() {
    if (PlayerProgress::CurrentUILevel() != kFollowingLevel) {
        SetShown(false);
        return;
    }
    // Lasers the robot never placed stay listed: only a blast takes a laser off.
    std::erase_if(lasers, [](const engine::Handle<RoboLaser>& laser) {
        const RoboLaserHealth* health = laser ? laser->Health() : nullptr;
        return !laser || (health && health->AlreadyExploded());
    });
    if (lasers.empty()) {
        followLaser = nullptr;
        SetShown(false);
        return;
    }
    // The list is not empty here, and the upper bound has to be exclusive: with one laser left,
    // Range(0, 1) must give 0.
    followLaser = lasers[std::size_t(Random::Range(0, int(lasers.size())))];
}

void BlinkHandOnRoboLaser::Update() {
    const RoboLaser* laser = followLaser.Get();
    engine::RectTransform* hand = center.Get();
    // With no laser marked the hand keeps its last position; showing and hiding it is decided
    // elsewhere.
    if (!laser || !hand || !camera) return;
    hand->SetPosition(glm::vec2(camera->WorldToScreenPoint(laser->transform().position())));
}

bool BlinkHandOnRoboLaser::IsShown() const {
    const engine::RectTransform* hand = center.Get();
    return hand && hand->gameObject().activeSelf();
}

void BlinkHandOnRoboLaser::SetShown(bool shown) {
    if (engine::RectTransform* hand = center.Get()) hand->gameObject().SetActive(shown);
}

}  // namespace game
