#pragma once
// A waypoint's place in the player's route, as analytics report it. The
// waypoints belong to the level route, which stands above the services, so
// the route installs the answer while the program starts (its waypoint's
// source does so in every program that holds waypoints). Until then every
// waypoint reads as 0.

namespace game {

class ControlPoint;

class ControlPointIndex {
public:
    /// Reads the waypoint's index in the route; runs on the main thread.
    using Reader = int (*)(const ControlPoint&);

    /// The installed reader's answer for `point`; 0 while none is installed.
    static int Of(const ControlPoint& point) { return installed_ ? installed_(point) : 0; }
    /// Makes `reader` the one asked from now on (null: none).
    static void Install(Reader reader) { installed_ = reader; }

private:
    // Constant-initialised, so a reader installed by another library's static
    // initialiser can never be overwritten by this one's.
    static constinit inline Reader installed_ = nullptr;
};

}  // namespace game
