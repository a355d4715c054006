#include "enemies/bullet.h"

#include "core/object_pooler.h"
#include "enemies/hit_target.h"
#include "enemies/random_direction.h"
#include "platform/physics/collision.h"
#include "platform/scene/game_object.h"
#include "weapons/sword.h"

namespace game {

void Bullet::Launch() {
    if (engine::TrailRenderer* trail = trailRenderer.Get()) {
        trail->Clear();
        trail->SetEnabled(true);
    }
    if (engine::RigidBody* body = rigidbody.Get()) body->SetVelocity(transform().forward() * speed);
    // Each launch schedules its own return; a bullet is never taken back early.
    StartRoutine(ReturnAfterLifetime());
}

engine::Routine Bullet::ReturnAfterLifetime() {
    co_await engine::WaitSeconds(kLifetime);
    if (!canReturn) co_return;
    HideTrail();
    if (ObjectPooler* pooler = ObjectPooler::Instance()) pooler->ReturnObject(gameObject(), kPoolTag);
}

void Bullet::HideTrail() {
    if (engine::TrailRenderer* trail = trailRenderer.Get()) {
        trail->Clear();
        trail->SetEnabled(false);
    }
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    if (!canReturn || !collision.collider) return;
    // A cut bullet is gone from play; any other bullet hurts once per touch and flies on.
    if (HitTarget* target = collision.gameObject().GetComponent<HitTarget>()) target->TakeDamage();
}

void Bullet::SliceBy(Sword& sword) {
    if (!canReturn) return;  // already cut: a second blade in the same step finds nothing
    canReturn = false;
    HideTrail();
    if (engine::RigidBody* body = rigidbody.Get()) {
        body->SetVelocity(glm::vec3(0));
        body->SetAngularVelocity(glm::vec3(0));
    }
    if (engine::Sliceable* model = sliceable.Get()) {
        model->transform().SetParent(nullptr, true);
        if (auto* sphere = model->GetComponent<engine::SphereCollider>()) sphere->radius = kCutModelRadius;
        const glm::vec3 normal = sword.StrokeNormal();
        const engine::SlicePlane plane =
            engine::SlicePlane::FromNormalAndPoint(normal, model->transform().position());
        // A blade at rest gives no plane: the model then just stays where it was let go.
        if (plane.IsValid()) model->Slice(plane, ScatterHalves);
    }
    gameObject().SetActive(false);
}

void Bullet::ScatterHalves(const engine::SliceResult& result) {
    if (!result.sliced) return;
    for (const auto& half : {result.negativeObject, result.positiveObject}) {
        engine::GameObject* piece = half.Get();
        auto* body = piece ? piece->GetComponent<engine::RigidBody>() : nullptr;
        if (!body) continue;
        body->isKinematic = false;
        body->SetVelocity(kHalfSpeed * RandomUnitVector());
    }
}

}  // namespace game
