/*
 * Moves an object along its routes with one coroutine per curve. Update starts GoByTheRoute
 * whenever coroutineAllowed is set; the routine clears that flag, places the object once a frame,
 * then picks the next route and sets the flag again.
 */
#include "flow/bezier_follower.h"

#include <fmt/format.h>
#include <array>

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace game {

void BezierFollower::Start() { Reset(); }

void BezierFollower::OnEnable() { Reset(); }

void BezierFollower::OnDisable() { coroutineAllowed = false; }

void BezierFollower::Reset() {
    routeToGo = 0;
    tParam = 0;
    speedModifier = 1;
    coroutineAllowed = true;
}

void BezierFollower::Update() {
    if (!coroutineAllowed || routes.empty()) return;
    StartRoutine(GoByTheRoute(routeToGo));
}

glm::vec2 BezierFollower::CubicPoint(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

engine::Routine BezierFollower::GoByTheRoute(int routeNumber) {
    // Keeps Update from starting a second routine over this one. The early exit below leaves it
    // false, so a bad route is not retried until Reset.
    coroutineAllowed = false;
    const engine::Transform* route = routeNumber >= 0 && routeNumber < int(routes.size())
                                         ? routes[std::size_t(routeNumber)].Get()
                                         : nullptr;
    if (!route || route->childCount() < 4) {
        // Bad scene data: said once, and the follower stays where it is.
        engine::Log::Error(fmt::format("BezierFollower '{}': route {} needs four control points",
                                       gameObject().name, routeNumber));
        co_return;
    }
    // Control points are read once per run, so moving them midway does not bend the current curve.
    std::array<glm::vec2, 4> p;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec3 at = route->GetChild(i).position();
        p[i] = {at.x, at.y};
    }
    while (tParam < 1) {
        // At speedModifier 0.5 a frame of 0.02 s adds 0.01.
        tParam += world().time().deltaTime() * speedModifier;
        objectPosition = CubicPoint(tParam, p[0], p[1], p[2], p[3]);
        transform().SetPosition({objectPosition.x, objectPosition.y, 0});
        co_await engine::WaitEndOfFrame();
    }
    routeToGo = routeToGo + 1 >= int(routes.size()) ? 0 : routeToGo + 1;
    tParam = 0;
    coroutineAllowed = true;
}

}  // namespace game
