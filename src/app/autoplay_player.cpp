#include "app/autoplay_player.h"

#include "enemies/bullet.h"
#include "enemies/enemy.h"
#include "enemies/enemy_health.h"
#include "enemies/explosive_barrel.h"
#include "enemies/obstacle.h"
#include "enemies/ragdoll.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "player/player_hands.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/rate_app_window.h"
#include "ui/start_button.h"
#include "ui/win_panel.h"

namespace app {

namespace {

constexpr double kFrame = engine::World::kHeadlessDt;
constexpr double kTapHold = 0.05;  // s a tap stays on the glass

/// The screen centre of a visible user-interface object, or none.
bool VisibleCentre(const engine::GameObject* object, glm::vec2& centre) {
    if (!object || !object->activeInHierarchy()) return false;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    centre = rect->screenRect().center();
    return true;
}

/// An enemy a person would still swing at: standing, whole, not yet falling apart.
bool StillStanding(const game::Enemy& enemy) {
    const game::EnemyHealth* health = enemy.EnemyHealth();
    if (health && !health->IsAlive) return false;
    const engine::GameObject& object = enemy.gameObject();
    if (const auto* body = object.GetComponent<game::SliceableRagdollParent>())
        if (body->IsInSlicePose()) return false;
    if (const auto* ragdoll = object.GetComponent<game::Ragdoll>())
        if (ragdoll->IsRagdollActive()) return false;
    return true;
}

}  // namespace

AutoplayPlayer::AutoplayPlayer(engine::World& world, AutoplaySettings settings)
    : world_(world), settings_(settings), draws_(settings.seed) {
    world_.input().SetSource(&finger_);
    enemies_.reserve(64);
    bullets_.reserve(64);
    obstacles_.reserve(32);
    barrels_.reserve(16);
}

AutoplayPlayer::~AutoplayPlayer() {
    if (world_.input().source() == &finger_) world_.input().SetSource(nullptr);
}

void AutoplayPlayer::Look() {
    const double now = world_.time().unscaledTime();
    if (now < busyUntil_) return;
    if (LookAtButtons(now)) return;
    LookForTargets(now);
}

bool AutoplayPlayer::LookAtButtons(double now) {
    glm::vec2 where;
    // The end screen lies over everything else, then the own rating window, then the start button.
    if (const auto* panel = winPanels_.FindObjectOfType(world_)) {
        const engine::GameObject* next = panel->nextBtn.Get();
        const engine::GameObject* restart = panel->restartBtn.Get();
        const bool wantsNext = settings_.afterWin == AfterWin::Next && next && next->activeInHierarchy();
        if (VisibleCentre(wantsNext ? next : restart, where)) return TapButtonOf("end screen", where, now);
    }
    if (const auto* rating = ratingWindows_.FindObjectOfType(world_)) {
        const engine::GameObject* container = rating->container.Get();
        if (container && container->activeInHierarchy() && rating->later &&
            VisibleCentre(&rating->later->gameObject(), where))
            return TapButtonOf("rating window", where, now);
    }
    if (const auto* start = startButtons_.FindObjectOfType(world_)) {
        if (VisibleCentre(&start->gameObject(), where)) return TapButtonOf("start button", where, now);
    }
    buttonSeenAt_ = -1;
    return false;
}

bool AutoplayPlayer::TapButtonOf(const char*, glm::vec2 where, double now) {
    if (buttonSeenAt_ < 0) buttonSeenAt_ = now;
    if (now - buttonSeenAt_ < settings_.reactionTime) return true;  // still taking it in
    finger_.Tap(now + 0.5 * kFrame, where, kTapHold);
    ++taps_;
    buttonSeenAt_ = -1;
    busyUntil_ = now + kTapHold + settings_.reactionTime;
    return true;
}

void AutoplayPlayer::Consider(glm::vec3 point, float reach, Target& best) const {
    const engine::Camera* view = engine::Camera::main();
    const float distance = glm::distance(point, view->transform().position());
    if (distance >= reach || (best.found && distance >= best.distance)) return;
    const glm::vec3 onScreen = view->WorldToScreenPoint(point);
    const glm::vec2 screen = world_.input().screenSize;
    if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y)
        return;
    best = Target{true, glm::vec2(onScreen), distance};
}

AutoplayPlayer::Target AutoplayPlayer::NearestBullet(float reach) {
    Target best;
    const glm::vec3 eye = engine::Camera::main()->transform().position();
    bullets_.clear();
    allBullets_.FindObjectsOfType(world_, bullets_);
    for (const game::Bullet* bullet : bullets_) {
        if (!bullet->canReturn) continue;  // already cut
        const engine::RigidBody* body = bullet->rigidbody.Get();
        const glm::vec3 at = bullet->transform().position();
        // Only what is coming this way is worth a stroke.
        if (!body || glm::dot(body->velocity(), eye - at) <= 0) continue;
        Consider(at, reach, best);
    }
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::WorthwhileBarrel(float reach) {
    Target best;
    barrels_.clear();
    allBarrels_.FindObjectsOfType(world_, barrels_);
    for (const game::ExplosiveBarrel* barrel : barrels_) {
        if (barrel->isExploded) continue;
        const glm::vec3 at = barrel->transform().position();
        int around = 0;
        for (const game::Enemy* enemy : enemies_)
            if (StillStanding(*enemy) && glm::distance(enemy->transform().position(), at) < barrel->explosionRadius)
                ++around;
        if (around >= settings_.barrelWorthIt) Consider(at + glm::vec3(0, 0.6f, 0), reach, best);
    }
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::NearestEnemy(float reach) {
    Target best;
    for (const game::Enemy* enemy : enemies_)
        if (StillStanding(*enemy))
            Consider(enemy->transform().position() + glm::vec3(0, settings_.aimHeight, 0), reach, best);
    return best;
}

AutoplayPlayer::Target AutoplayPlayer::NearestObstacle(float reach) {
    Target best;
    obstacles_.clear();
    allObstacles_.FindObjectsOfType(world_, obstacles_);
    for (const game::Obstacle* obstacle : obstacles_) {
        // A crate already cut a few times is falling apart: a person looks for the next thing.
        if (obstacle->HasFallen() || !obstacle->canBeSliced || obstacle->sliceIndicators.size() >= 2) continue;
        const engine::Transform* centre = obstacle->sliceIndicatorPlace.Get();
        Consider(centre ? centre->position() : obstacle->transform().position(), reach, best);
    }
    return best;
}

bool AutoplayPlayer::ShurikenInHand() {
    const game::PlayerHands* hands = hands_.FindObjectOfType(world_);
    return hands && hands->CurrentWeapon() == game::WeaponType::Shuriken;
}

void AutoplayPlayer::LookForTargets(double now) {
    if (!engine::Camera::main()) return;
    enemies_.clear();
    allEnemies_.FindObjectsOfType(world_, enemies_);
    const bool throwing = ShurikenInHand();
    const float reach = throwing ? settings_.throwReach : settings_.reach;
    // A star rarely meets a bullet in flight: with shurikens in hand the bullets are left alone.
    Target target = throwing ? Target{} : NearestBullet(settings_.bulletReach);
    if (!target.found) target = WorthwhileBarrel(reach);
    if (!target.found) target = NearestEnemy(reach);
    if (!target.found) target = NearestObstacle(reach);
    if (!target.found || now < nextChanceAt_) return;
    ++chances_;
    if (std::uniform_real_distribution<float>(0, 1)(draws_) >= settings_.skill) {
        nextChanceAt_ = now + settings_.hesitation;
        return;
    }
    if (throwing)
        Throw(target.onScreen, now);
    else
        Swipe(target.onScreen, now);
}

void AutoplayPlayer::Throw(glm::vec2 at, double now) {
    finger_.Tap(now + 0.5 * kFrame, at, kTapHold);
    ++taps_;
    busyUntil_ = now + settings_.strokeTime;
}

void AutoplayPlayer::Swipe(glm::vec2 across, double now) {
    // One stretch of movement in one frame: the swipe's two ends sit either side
    // of the target, so the stroke aims through it. Left or right, as the hand likes.
    const float side = std::bernoulli_distribution(0.5)(draws_) ? 1.0f : -1.0f;
    const glm::vec2 from = across - glm::vec2(side * settings_.swipeLength * 0.5f, 0);
    const glm::vec2 to = across + glm::vec2(side * settings_.swipeLength * 0.5f, 0);
    // Keyframes a quarter frame either side of the frames that sample them.
    const double first = now + kFrame;
    finger_.Press(first - 0.5 * kFrame, from);
    finger_.MoveTo(first + 0.25 * kFrame, from);
    finger_.MoveTo(first + 0.75 * kFrame, to);
    finger_.Release(first + 1.5 * kFrame);
    ++swipes_;
    busyUntil_ = now + settings_.strokeTime;
}

}  // namespace app
