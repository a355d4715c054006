#pragma once
// Cuts of skinned characters. The slicer cuts the pose the character stands
// in, not its rest pose: the bake of the current pose becomes each piece's
// new rest mesh, with bind poses taken from the bones as they stand, so a
// piece draws exactly as baked until its bones move. Each piece gets its own
// copy of the skeleton; a skeleton body stays only in the piece on whose side
// its colliders' centre lies, so the bodies are divided among the pieces.

#include <memory>

#include "platform/render/mesh.h"
#include "platform/slicer/slice_plane.h"

namespace engine {

class GameObject;
class Sliceable;
class SkinnedMeshRenderer;
class Transform;

/// Bakes the renderer's current pose into `out` (renderer space) and rebinds
/// its bind poses to that pose. `out` keeps its capacity between calls.
void BakeForCut(const SkinnedMeshRenderer& renderer, Mesh& out);

/// The top of the skeleton when it lies outside `source`'s object (a model
/// whose body and armature are siblings), else null.
Transform* OutsideSkeleton(const SkinnedMeshRenderer& renderer, const Sliceable& source);

/// Finishes `copy`, a fresh copy of the sliceable's object, as the piece on
/// one side of `worldPlane`: draws `mesh` (baked by BakeForCut and cut),
/// skins it to a skeleton among the copy's descendants and keeps only the
/// skeleton bodies on its side. `outsideSkeleton` is OutsideSkeleton's answer.
void MakeSkinnedPiece(GameObject& copy, std::shared_ptr<Mesh> mesh, const SlicePlane& worldPlane,
                      bool positiveSide, Transform* outsideSkeleton);

}  // namespace engine
