#pragma once
// Base of everything that draws: a visibility switch and one material per
// submesh. `sharedMaterials` are the assets as placed; `material()` and
// `materials()` swap them for instances owned by this renderer on first use,
// so recolouring one blade leaves every other user of the asset alone.

#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace engine {

class Renderer : public Component {
public:
    std::vector<MaterialRef> sharedMaterials;  ///< one per submesh, as placed; may hold nulls

    /// The first shared material, or null.
    Material* sharedMaterial() const;
    /// Puts `material` in the first slot (making one if there is none).
    void SetSharedMaterial(MaterialRef material);
    /// This renderer's own copy of the first material (made on first call); null without materials.
    Material* material();
    /// Every slot replaced by this renderer's own copy (made on first call).
    const std::vector<MaterialRef>& materials();

    /// Drawn when enabled on an active object; tests and the window read it.
    bool isVisible() const { return isActiveAndEnabled(); }
    /// World-space box around what is drawn (a zero box at the position without a mesh).
    virtual Bounds bounds() const;

protected:
    /// Box of `local` mesh bounds carried through the transform.
    Bounds WorldBoundsOf(const Bounds& local) const;
};

}  // namespace engine
