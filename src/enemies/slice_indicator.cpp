/*
 * Finds where a blade's line passes a target and handles the pooled markers that show a cut. A
 * marker goes from SpawnSliceIndicator into the caller's list, and ReturnSliceIndicators later
 * empties that list into the pool.
 */
#include "enemies/slice_indicator.h"

#include "core/object_pooler.h"
#include "platform/render/renderer.h"
#include "weapons/sword.h"

namespace game {

glm::vec3 NearestBladePoint(const Sword& sword, glm::vec3 target) {
    const glm::vec3 origin = sword.Origin();
    const glm::vec3 blade = sword.BladeDirection();
    // The line is not clamped to the blade's ends. With origin (0,0,0), direction (0,0,1) and
    // target (3,0,7) the result is (0,0,7).
    return origin + blade * glm::dot(target - origin, blade);
}

engine::GameObject* SpawnSliceIndicator(glm::vec3 place, glm::vec3 normal,
                                        const engine::MaterialRef& material) {
    const float length = glm::length(normal);
    // A zero normal has no direction to divide out, so the marker then keeps the identity
    // rotation.
    const glm::quat facing =
        length > 0 ? glm::quat(glm::vec3(0, 1, 0), normal / length) : glm::quat(1, 0, 0, 0);
    ObjectPooler* pooler = ObjectPooler::Instance();
    engine::GameObject* marker = pooler ? pooler->SpawnObject(kSliceIndicatorPool, place, facing) : nullptr;
    if (!marker) return nullptr;
    if (auto* renderer = marker->GetComponent<engine::Renderer>(); renderer && material)
        renderer->SetSharedMaterial(material);
    return marker;
}

void ReturnSliceIndicator(engine::GameObject& marker) {
    if (ObjectPooler* pooler = ObjectPooler::Instance()) pooler->ReturnObject(marker, marker.name);
}

void ReturnSliceIndicators(std::vector<engine::Handle<engine::GameObject>>& markers, const glm::vec3* scale) {
    for (const auto& marker : markers) {
        engine::GameObject* object = marker.Get();
        if (!object) continue;
        if (scale) object->transform().SetLocalScale(*scale);
        ReturnSliceIndicator(*object);
    }
    markers.clear();
}

}  // namespace game
