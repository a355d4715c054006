#include "enemies/limb.h"

#include <vector>

#include "core/object_pooler.h"
#include "platform/physics/joint.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace game {

void Limb::CutOff() {
    if (isClipped) return;
    onClipped_.Raise();
    // A bone shrunk to nothing takes the skin it drives, and every bone outward, with it.
    transform().SetLocalScale(glm::vec3(kClippedScale));
    SpawnLooseLimb();
    SetUnclippable();
    SetSliceMaterialToLimb();
}

void Limb::SetUnclippable() {
    for (Limb* limb = this; limb; limb = limb->childLimb.Get()) limb->isClipped = true;
}

void Limb::SpawnLooseLimb() {
    const bool alone = !childLimb || childLimb->isClipped;
    const std::shared_ptr<Pool>& pool = alone ? limbAsPart : fullLimbWithChildLimbs;
    ObjectPooler* pooler = ObjectPooler::Instance();
    if (!pool || !pool->prefab || !pooler) return;
    engine::GameObject* loose =
        pooler->SpawnObject(pool->prefab->name, transform().position(), transform().rotation());
    spawnedLimb = loose;
    if (!loose) return;
    // The copy keeps its shape but not its hold on the body: it falls free.
    std::vector<engine::Joint*> joints;
    loose->GetComponents(joints);
    for (engine::Joint* joint : joints) {
        joint->SetEnabled(false);
        world().Destroy(*joint);
    }
}

void Limb::SetSliceMaterialToLimb() {
    engine::GameObject* loose = spawnedLimb.Get();
    if (!loose || !spawnedSliceMaterial) return;
    std::vector<engine::Renderer*> renderers;
    loose->GetComponentsInChildren(renderers, true);
    // Only a limb drawn as skin plus cut face (two materials) has a face to colour.
    for (engine::Renderer* renderer : renderers)
        if (renderer->sharedMaterials.size() == 2) renderer->sharedMaterials[1] = spawnedSliceMaterial;
}

}  // namespace game
