#pragma once
// Content types of the render folder: mesh filters and renderers, the camera,
// lights, particle effects, trails, and materials as assets.
//
// A mesh field is written as a procedural mesh of the kit in mesh_kit.h,
// inline or as an asset shared by every user:
//   "sharedMesh": {"shape": "Capsule", "radius": 0.3, "height": 1.8}
//   "sharedMesh": "asset:meshes/Crate"    (assets/meshes/Crate.json: {"type": "ProceduralMesh", ...})
// Colours (`Color`) are the vec4 arrays of field_codec.h: [r, g, b] or [r, g, b, a].
//
// The mesh codecs below are specialisations: include this header in every
// file that registers a mesh field, so all of them read meshes the same way.

#include <memory>

#include "platform/content/type_registry.h"
#include "platform/render/mesh.h"

namespace engine {

/// The shapes of the procedural mesh kit.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Humanoid };

/// A mesh made by the kit, as content describes it. Unused sizes are ignored
/// (a box reads only `size`).
struct ProceduralMesh {
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};  ///< box: units per axis
    float radius = 0.5f;   ///< sphere, capsule, cylinder: units
    float height = 2.0f;   ///< capsule tip to tip, cylinder: units along Y
    int segments = 0;      ///< resolution around Y (humanoid: around each limb); 0: the kit's default
    int rings = 0;         ///< sphere pole to pole, capsule per hemisphere; 0: the kit's default

    /// The mesh, built on first call and shared afterwards (an asset builds once for all its users).
    std::shared_ptr<Mesh> Build() const;

private:
    mutable std::shared_ptr<Mesh> built_;
};

/// Registers the render components, `Material` and `ProceduralMesh` with their fields.
void RegisterRenderTypes(TypeRegistry& registry);

namespace detail {
/// Reads a mesh field (inline procedural mesh, "asset:NAME" or null); false with an error otherwise.
bool ReadMeshField(const nlohmann::json& value, std::shared_ptr<Mesh>& out, ReadContext& context);
nlohmann::json MeshFieldSchema(const TypeRegistry& registry);
}  // namespace detail

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& value, std::shared_ptr<Mesh>& out, ReadContext& context) {
        detail::ReadMeshField(value, out, context);
    }
    static nlohmann::json Schema(const TypeRegistry& registry) { return detail::MeshFieldSchema(registry); }
};

/// Read-only users (a collider's hull) read meshes the same way.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void Read(const nlohmann::json& value, std::shared_ptr<const Mesh>& out, ReadContext& context) {
        std::shared_ptr<Mesh> mesh;
        if (detail::ReadMeshField(value, mesh, context)) out = std::move(mesh);
    }
    static nlohmann::json Schema(const TypeRegistry& registry) { return detail::MeshFieldSchema(registry); }
};

}  // namespace engine
