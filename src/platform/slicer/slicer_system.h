#pragma once
// The world's slicer: applies cuts to sliceable objects, on the spot or
// through the worker thread. An asynchronous cut is applied at the start of
// the second frame after the one that asked for it, the main thread waiting
// for the worker there if it must: the worker has the rest of the asking
// frame and all of the next to cut in, and the pieces appear on the same
// frame on every run, whatever the mesh size.
//
// A skinned sliceable (a skinned mesh renderer on the same object) is cut in
// the pose it stands in when the cut is asked for; see skinned_piece.h.

#include <cstdint>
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

    /// Cuts waiting for the worker.
    std::size_t pending() const { return inFlight_.size(); }
    /// Cuts that produced pieces so far, on the spot or landed from the worker.
    std::uint64_t cutsMade() const { return cutsMade_; }

    /// The last cut asked for: its world plane and the target's position (for tools that show it).
    struct AskedCut {
        SlicePlane plane;
        glm::vec3 targetPosition{0};  ///< world units
        bool any = false;             ///< false until the first cut is asked for
    };
    const AskedCut& lastAsked() const { return lastAsked_; }

private:
    struct InFlight {
        Handle<Sliceable> target;
        SliceCallback onDone;
        SlicePlane worldPlane;
        std::int64_t landsInFrame;  // a value of frame_
    };
    // Frames from asking for an asynchronous cut to its pieces.
    static constexpr std::int64_t kFramesToLand = 2;

    void Apply(Sliceable& target, const SlicePlane& worldPlane, SliceOutcome outcome, Mesh& negative,
               Mesh& positive, const SliceCallback& onDone);
    GameObject& MakePiece(Sliceable& source, Mesh& piece, const SlicePlane& worldPlane, bool positiveSide,
                          Transform* outsideSkeleton);
    /// Applies every cut due in this frame, waiting for the worker as needed.
    void LandDueCuts();

    MeshSlicer slicer_;
    Mesh negative_, positive_;
    Mesh baked_;                           // the pose of a skinned sliceable, kept for its capacity
    std::unique_ptr<SliceWorker> worker_;  // started on the first asynchronous cut
    std::vector<InFlight> inFlight_;
    std::int64_t frame_ = 0;  // frames begun since the system was made
    std::uint64_t cutsMade_ = 0;
    AskedCut lastAsked_;
};

}  // namespace engine
