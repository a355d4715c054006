#pragma once
// An object the slicer may cut. A rigid sliceable draws a mesh filter's mesh
// with a mesh renderer on the same object; each piece of a cut is a copy of
// the object (so it carries the same components and can be cut again) with
// its own mesh, the cut-face material on its cap submesh and a convex hull
// collider fitted to it. A skinned sliceable (a character) has a skinned mesh
// renderer on the same object instead: it is cut in its current pose, and each
// piece is a copy of the object, still skinned, with its own copy of the
// skeleton holding the skeleton bodies on its side of the cut.

#include <functional>

#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/slicer/slice_plane.h"

namespace engine {

/// What a cut left behind, handed to the completion callback.
struct SliceResult {
    bool sliced = false;                ///< false: refused or missed, nothing changed
    Handle<GameObject> negativeObject;  ///< the piece below the plane
    Handle<GameObject> positiveObject;  ///< the piece above the plane (where the normal points)
};

using SliceCallback = std::function<void(const SliceResult&)>;

class Sliceable : public Component {
    ENGINE_COMPONENT(Sliceable)
public:
    MaterialRef cutFaceMaterial;  ///< material of the cap faces; null draws them with none
    /// Cut on the worker thread; the pieces appear at the start of the second frame after the request.
    bool asynchronous = false;
    float capUvScale = 1.0f;  ///< cap texture repeats per unit
    int capSubmesh = -1;      ///< submesh of the caps once cut (−1: not cut yet)

    /// Cuts this object by `worldPlane`. Without the asynchronous flag the
    /// pieces exist and `onDone` has run when this returns.
    void Slice(const SlicePlane& worldPlane, SliceCallback onDone = {});
};

}  // namespace engine
