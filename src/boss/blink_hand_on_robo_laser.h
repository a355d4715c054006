#pragma once
// A hint hand over one of the robot's lasers, following it on screen, to
// show what to throw at. It comes up two seconds after each waypoint starts.
// On level 2 it moves on to a random laser still whole after each blast and
// goes when none is left; on other levels it goes at the first blast.

#include <vector>

#include "boss/robo_laser.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace game {

class BlinkHandOnRoboLaser : public engine::Component {
    ENGINE_COMPONENT(BlinkHandOnRoboLaser)
public:
    static constexpr float kShowDelay = 2;     ///< seconds from a waypoint's start to the hand
    static constexpr int kFollowingLevel = 2;  ///< the level on which the hand follows the lasers through
    static constexpr const char* kCenterMark = "Center";  ///< a mounting point named with it is marked first

    engine::Handle<engine::RectTransform>
        center;  ///< the hand, moved to the laser's screen point (set in the template)
    std::vector<engine::Handle<RoboLaser>> lasers;  ///< every laser active in the scene at creation
    engine::Handle<RoboLaser> followLaser;          ///< the laser marked, if any
    engine::Handle<engine::Camera> camera;          ///< the main camera, found at creation

    BlinkHandOnRoboLaser() = default;
    /// A copy gathers its lasers anew.
    BlinkHandOnRoboLaser(const BlinkHandOnRoboLaser& other);

    /// Gathers the lasers before the robot hides them, and hides the hand.
    void Awake() override;
    /// Listens for waypoint starts.
    void Start() override;
    /// Keeps the hand on the marked laser's screen point.
    void Update() override;

    bool IsShown() const;

private:
    void HandleExplosions();
    void EnableTutorialOnStart();
    void OnLaserExploded();
    engine::Routine ShowAfterDelay();
    RoboLaser* FirstToMark() const;
    void SetShown(bool shown);

    std::vector<engine::Subscription> onExploded_;
    engine::Subscription onPointStarted_;
};

}  // namespace game
