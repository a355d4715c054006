#pragma once
// Content types of the slicer folder: the sliceable component, with its
// cut-face material as an asset ("cutFaceMaterial": "asset:materials/Flesh").

#include "platform/content/type_registry.h"

namespace engine {

/// Registers the sliceable component with its fields. Its material is the
/// render folder's `Material` record: register the render types too.
void RegisterSlicerTypes(TypeRegistry& registry);

}  // namespace engine
