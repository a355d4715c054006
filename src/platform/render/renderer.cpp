/*
 * Handles the material slots and the world box that renderers share. Reading through
 * sharedMaterial leaves the slots alone, while material and materials replace shared entries with
 * instances in place, so later reads of sharedMaterials see the instances.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <limits>

#include "platform/scene/transform.h"

namespace engine {

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void Renderer::SetSharedMaterial(MaterialRef material) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(material));
    else
        sharedMaterials[0] = std::move(material);
}

Material* Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    // The isInstance test makes the copy happen once; without it each call would make another copy
    // and drop changes made to the last.
    if (!sharedMaterials[0]->isInstance) sharedMaterials[0] = sharedMaterials[0]->MakeInstance();
    return sharedMaterials[0].get();
}

const std::vector<MaterialRef>& Renderer::materials() {
    for (MaterialRef& slot : sharedMaterials)
        if (slot && !slot->isInstance) slot = slot->MakeInstance();
    return sharedMaterials;
}

Bounds Renderer::bounds() const {
    glm::vec3 position = transform().position();
    return Bounds{position, position};
}

Bounds Renderer::WorldBoundsOf(const Bounds& local) const {
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    // Starts inside out, so the first corner replaces both ends.
    Bounds result{glm::vec3(std::numeric_limits<float>::max()),
                  glm::vec3(-std::numeric_limits<float>::max())};
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks one axis: 5 is binary 101, giving max x, min y and max z. All
        // eight are needed because a rotation can make any of them the outermost.
        glm::vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                    corner & 4 ? local.max.z : local.min.z};
        glm::vec3 world = glm::vec3(toWorld * glm::vec4(p, 1.0f));
        result.min = glm::min(result.min, world);
        result.max = glm::max(result.max, world);
    }
    return result;
}

}  // namespace engine
