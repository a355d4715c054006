/*
 * Animates a mesh's texture coordinates through the cells of a sheet. Awake keeps the untouched
 * coordinates, and each write adds the current cell and block to that copy, so shifts never pile
 * up. PlayParticles resets the state; CustomUpdate then counts down, steps and writes.
 */
#include "effects/animation_uv.h"

#include <algorithm>

#include "core/random.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace game {

void AnimationUV::Awake() {
    // The filter's own copy: the sheet of one splash never moves another's.
    if (auto* filter = gameObject().GetComponent<engine::MeshFilter>()) mesh = filter->mesh();
    if (mesh) originalUVs = mesh->uv;
    uvs.resize(originalUVs.size());
}

void AnimationUV::PlayParticles() {
    if (mesh) std::copy(originalUVs.begin(), originalUVs.end(), mesh->uv.begin());
    IndexPack = 0;
    IndexLock = -1;
    // An expired countdown makes the next update step on at once.
    timeFPS = 0;
    offset = glm::vec2(0);
    uvAnimationTileX = 4;
    uvAnimationTileY = 1;
    if (RandomAnimation) {
        offset.x = float(Random::Range(0, 4));
        offset.y = -float(Random::Range(0, uvAnimationTileY));
    }
    ApplyBlockShift();
    play = true;
}

void AnimationUV::CustomUpdate() {
    if (IndexLock != -1) IndexPack = IndexLock;
    if (play) {
        const float frameTime = world().time().deltaTime();
        if (timeFPS <= 0) {
            NextCell();
            // With steady 60 Hz frames and a pace of 30 the countdown reads 1, 0.5, 0, so the cell
            // lasts three frames.
            timeFPS = frameTime * 60;
        } else {
            timeFPS -= framesPerSecond * frameTime;
        }
    }
    ApplyBlockShift();
}

void AnimationUV::NextCell() {
    offset.x += 1;
    if (offset.x >= float(uvAnimationTileX)) {
        offset.x = 0;
        offset.y -= 1;
    }
    if (offset.y > -float(uvAnimationTileY + 1)) return;
    if (loop) {
        offset = glm::vec2(0, -1);
        return;
    }
    // Past the last row: stay on its last cell.
    play = false;
    // With 4 by 1 tiles the run ends when y reaches -2, and this puts it back on cell (3, -1).
    offset = glm::vec2(float(uvAnimationTileX - 1), offset.y + 1);
}

int AnimationUV::ShownBlock() const {
    if (PackOffset.empty()) return -1;
    return std::clamp(IndexPack, 0, int(PackOffset.size()) - 1);
}

void AnimationUV::ApplyBlockShift() {
    const int block = ShownBlock();
    const glm::vec2 pack = block < 0 ? glm::vec2(0) : PackOffset[std::size_t(block)];
    // Block rows are given as positive numbers, so y is negated: cell (2, 0) in block (4, 1)
    // shifts by (6, -1).
    const glm::vec2 shift = offset + glm::vec2(pack.x, -pack.y);
    for (std::size_t k = 0; k < originalUVs.size(); ++k) uvs[k] = originalUVs[k] + shift;
    if (mesh && mesh->uv.size() == uvs.size()) std::copy(uvs.begin(), uvs.end(), mesh->uv.begin());
}

}  // namespace game
