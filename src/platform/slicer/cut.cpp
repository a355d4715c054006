/*
 * Readies reused pieces and section buffers for a cut.
 */
#include "platform/slicer/cut.h"

namespace engine::detail {

void Cut::Prepare(std::size_t capSubmesh, std::size_t submeshCount) {
    for (int p = 0; p < 2; ++p) {
        b_.segments[p].clear();
        Mesh& mesh = pieces_[p].mesh();
        // The source's submesh lists keep their sizes until they are written.
        mesh.submeshes.resize(submeshCount);
        // With two source submeshes and a count of three, only list 2 is cleared.
        for (std::size_t s = source_.submeshes.size(); s < submeshCount; ++s) mesh.submeshes[s].clear();
        mesh.bindPoses.assign(source_.bindPoses.begin(), source_.bindPoses.end());
    }
    capSubmesh_ = capSubmesh;
}

// Point weights grow alongside positions, but only for a skinned source.
void Cut::GrowPoints(std::size_t count) {
    GrowTo(b_.pointPositions, count);
    if (source_.IsSkinned()) GrowTo(b_.pointWeights, count);
}

}  // namespace engine::detail
