#include "platform/slicer/slicer_content.h"

#include "platform/slicer/sliceable.h"

namespace engine {

void RegisterSlicerTypes(TypeRegistry& registry) {
    // capSubmesh is the slicer's own record of a cut, not something to write.
    registry.AddComponent<Sliceable>("Sliceable")
        .Field("cutFaceMaterial", &Sliceable::cutFaceMaterial)
        .Field("asynchronous", &Sliceable::asynchronous)
        .Field("capUvScale", &Sliceable::capUvScale);
}

}  // namespace engine
