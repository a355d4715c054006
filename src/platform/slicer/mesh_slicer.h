#pragma once
// Plane cuts of plain meshes. One slicer keeps every buffer a cut needs, so
// once it has cut a mesh of some size, cutting meshes up to that size again
// allocates nothing apart from growing the output meshes it is handed (which
// a caller who reuses its outputs avoids as well).
//
// Each piece keeps the source's submeshes (the parts of each triangle on its
// side, new vertices on the cut with interpolated normals, texture
// coordinates and bone weights) and gets the cut section as a cap: planar
// texture coordinates, the plane's normal facing out of the piece. Caps fill
// every loop of the section with the odd winding rule, so concave sections,
// separate loops and loops with holes close up. A closed source gives closed
// pieces.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/slicer/slice_plane.h"

namespace engine {

/// What became of a cut.
enum class SliceOutcome {
    Cut,           ///< both pieces hold triangles
    Missed,        ///< every triangle lies on one side (or on the plane): nothing changes
    InvalidPlane,  ///< zero or non-finite normal: refused
    InvalidMesh,   ///< attribute sizes disagree or an index names no vertex: refused
};

/// Settings of one cut.
struct SliceOptions {
    /// Submesh that receives the caps; -1 or past the end appends one after the source's.
    int capSubmesh = -1;
    float capUvScale = 1.0f;  ///< texture repeats per unit on the cap
    /// Takes the general path even where the direct one would do, so that
    /// tests can hold the two against each other.
    bool generalPathOnly = false;
};

/// Counts of the last cut, for logs and tests.
struct SliceStats {
    std::size_t capLoops = 0;      ///< closed loops of the section over both pieces
    std::size_t capTriangles = 0;  ///< over both pieces
    bool direct = false;           ///< the section chained through crossing edges (the fast path)
};

class MeshSlicer {
public:
    MeshSlicer();
    ~MeshSlicer();
    MeshSlicer(const MeshSlicer&) = delete;
    MeshSlicer& operator=(const MeshSlicer&) = delete;

    /// Cuts `source` (in its own space) by `plane`. On `Cut` the pieces below
    /// and above the plane are in `negative` and `positive` (their previous
    /// contents replaced, capacity kept); on any other outcome both are left
    /// empty. Vertices within a tiny distance of the plane count as on it.
    SliceOutcome Slice(const Mesh& source, const SlicePlane& plane, Mesh& negative, Mesh& positive,
                       const SliceOptions& options = {});

    /// Grows the buffers for meshes of up to `vertices` vertices and `triangles` triangles.
    void Reserve(std::size_t vertices, std::size_t triangles);

    const SliceStats& lastStats() const { return stats_; }

    struct Buffers;  ///< scratch kept between cuts (defined in slicer_buffers.h)

private:
    std::unique_ptr<Buffers> buffers_;
    SliceStats stats_;
};

/// Words for an outcome in log lines ("cut", "missed", ...).
const char* SliceOutcomeName(SliceOutcome outcome);

}  // namespace engine
