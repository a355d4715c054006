#pragma once
// Moves its object along a chain of cubic Bézier curves in the x-y plane,
// one curve after the other and back to the first, each in 1 / `speedModifier`
// seconds. A route is a transform whose four children are the control points.

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace game {

class BezierFollower : public engine::Component {
    ENGINE_COMPONENT(BezierFollower)
public:
    std::vector<engine::Handle<engine::Transform>> routes;  ///< each with four control-point children (scene)
    int routeToGo = 0;                                      ///< the route travelled next
    float tParam = 0;                                       ///< curve parameter, 0 to 1
    glm::vec2 objectPosition{0};                            ///< the last point placed, units
    float speedModifier = 1;                                ///< curves per second
    bool coroutineAllowed = true;                           ///< no route is under way

    /// Starts from the first route.
    void Start() override;
    /// Starts from the first route again.
    void OnEnable() override;
    /// The route under way stops with the object.
    void OnDisable() override;
    /// Starts the route `routeToGo` when none is under way.
    void Update() override;

    /// (1 − t)³·p0 + 3(1 − t)²t·p1 + 3(1 − t)t²·p2 + t³·p3.
    static glm::vec2 CubicPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

private:
    void Reset();
    engine::Routine GoByTheRoute(int routeNumber);
};

}  // namespace game
