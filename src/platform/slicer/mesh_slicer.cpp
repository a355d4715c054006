// Plane cuts of plain meshes, stage by stage (see cut.h for the stages and
// where each lives).

#include "platform/slicer/mesh_slicer.h"

#include <cmath>

#include "platform/slicer/cut.h"
#include "platform/slicer/slicer_buffers.h"

namespace engine {

// Runs a cut as a fixed sequence over scratch buffers that outlive each call: check the input,
// classify vertices, sort triangles, split those that straddle the plane, then finish the caps. A
// stage that reports failure ends the cut early, and both output meshes are then emptied.
MeshSlicer::MeshSlicer() : buffers_(std::make_unique<Buffers>()) {}
MeshSlicer::~MeshSlicer() = default;

void MeshSlicer::Reserve(std::size_t vertices, std::size_t triangles) {
    Buffers& b = *buffers_;
    // One extra entry leaves room for a 0 after the last code, which can end a run.
    b.sides.reserve(vertices + 1);
    b.remap.reserve(vertices);
    b.vertexEdges.reserve(vertices);
    b.straddling.reserve(triangles);
    // A plane crosses about √triangles edges of a closed mesh.
    const auto section = std::size_t(std::sqrt(double(triangles))) * 8 + 64;
    // For 10,000 triangles the estimate is 100 * 8 + 64 = 864.
    b.edges.Clear(section);
    b.pointsByPosition.Clear(section);
    b.pointPositions.reserve(section);
    b.splitCuts.reserve(section);
    for (auto& segments : b.segments) segments.reserve(section);
}

SliceOutcome MeshSlicer::Slice(const Mesh& source, const SlicePlane& plane, Mesh& negative, Mesh& positive,
                               const SliceOptions& options) {
    // Reset before any check, so a refused cut leaves zero counts rather than the previous cut's.
    stats_ = {};
    auto refuse = [&](SliceOutcome outcome) {
        negative.Clear();
        positive.Clear();
        return outcome;
    };
    if (!plane.IsValid()) return refuse(SliceOutcome::InvalidPlane);
    const std::size_t count = source.vertices.size();
    if ((source.HasNormals() && source.normals.size() != count) ||
        (source.HasUv() && source.uv.size() != count) ||
        (source.IsSkinned() && source.boneWeights.size() != count))
        return refuse(SliceOutcome::InvalidMesh);
    // Vertex numbers must fit 32 bits, with room to spare for the split vertices.
    if (count >= (std::size_t(1) << 31)) return refuse(SliceOutcome::InvalidMesh);
    detail::Cut cut(*buffers_, source, plane, negative, positive);
    // With two source submeshes, -1 or 5 puts the caps in a new submesh 2 of three, while 1 adds
    // them to the existing submesh 1.
    const bool appendCap =
        options.capSubmesh < 0 || std::size_t(options.capSubmesh) >= source.submeshes.size();
    const std::size_t capSubmesh = appendCap ? source.submeshes.size() : std::size_t(options.capSubmesh);
    cut.Prepare(capSubmesh, source.submeshes.size() + (appendCap ? 1 : 0));
    if (!cut.Classify()) return refuse(SliceOutcome::Missed);
    if (!cut.SortTriangles()) return refuse(SliceOutcome::InvalidMesh);
    cut.SplitStraddlers(options.generalPathOnly);
    // Vertices on both sides don't guarantee triangles on both, since a vertex may belong to no
    // triangle.
    if (!cut.BothPiecesHaveTriangles()) return refuse(SliceOutcome::Missed);
    stats_.capLoops = cut.Finish(options.capUvScale, stats_);
    stats_.direct = cut.TookDirectPath();
    return SliceOutcome::Cut;
}

const char* SliceOutcomeName(SliceOutcome outcome) {
    switch (outcome) {
        case SliceOutcome::Cut:
            return "cut";
        case SliceOutcome::Missed:
            return "missed";
        case SliceOutcome::InvalidPlane:
            return "invalid plane";
        case SliceOutcome::InvalidMesh:
            return "invalid mesh";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

}  // namespace engine
