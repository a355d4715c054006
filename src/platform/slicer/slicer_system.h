#pragma once
// The world's slicer: applies cuts to sliceable objects, on the spot or
// through the worker thread. Asynchronous cuts are applied at the start of
// the next frame when the worker is done by then, and at the latest at the
// end of that frame (the main thread waits for the worker there), so the
// pieces exist two frames after the request whatever the mesh size.
//
// A skinned sliceable (a skinned mesh renderer on the same object) is cut in
// the pose it stands in when the cut is asked for; see skinned_piece.h.

#include <memory>
#include <vector>

#include "platform/scene/world.h"
#include "platform/slicer/mesh_slicer.h"
#include "platform/slicer/slice_worker.h"
#include "platform/slicer/sliceable.h"

namespace engine {

class SlicerSystem final : public WorldSystem {
public:
    /// The slicer of `world`, added on first use.
    static SlicerSystem& Of(World& world);

    /// Cuts `target` by a world-space plane (see Sliceable::Slice).
    void Slice(Sliceable& target, const SlicePlane& worldPlane, SliceCallback onDone);

    void FrameStart() override;
    void EndOfFrame() override;

    /// Cuts waiting for the worker.
    std::size_t pending() const { return inFlight_.size(); }

private:
    struct InFlight {
        Handle<Sliceable> target;
        SliceCallback onDone;
        SlicePlane worldPlane;
        std::uint64_t frame;  // frame the cut was asked for
    };

    void Apply(Sliceable& target, const SlicePlane& worldPlane, SliceOutcome outcome, Mesh& negative,
               Mesh& positive, const SliceCallback& onDone);
    GameObject& MakePiece(Sliceable& source, Mesh& piece, const SlicePlane& worldPlane, bool positiveSide,
                          Transform* outsideSkeleton);
    void Collect(bool waitForOlder);

    MeshSlicer slicer_;
    Mesh negative_, positive_;
    Mesh baked_;                           // the pose of a skinned sliceable, kept for its capacity
    std::unique_ptr<SliceWorker> worker_;  // started on the first asynchronous cut
    std::vector<InFlight> inFlight_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
