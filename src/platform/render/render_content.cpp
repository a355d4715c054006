/*
 * Turns content descriptions into render objects: it registers the render types with their fields
 * and checks, and supplies the reader and schema behind each mesh field. A mesh field goes from
 * JSON to a ProceduralMesh, through CheckProceduralMesh, and then to Build, which makes the mesh
 * with the kit and keeps it. The same check function serves inline meshes and registered ones, so
 * both obey the same rules. Problems are collected as errors in the context or report, and a mesh
 * field that fails leaves its output as it was.
 */
#include "platform/render/render_content.h"

#include <fmt/format.h>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/trail_renderer.h"

namespace engine {

std::shared_ptr<Mesh> ProceduralMesh::Build() const {
    // The cache ignores later edits: once built_ is set, changing shape, size or a count has no
    // effect on what is returned. It is mutable so that a const description, which is how assets
    // are held, can still fill it.
    if (built_) return built_;
    // The checks below keep the kit's preconditions; a zero count means its default.
    auto count = [](int written, int fallback) { return written > 0 ? written : fallback; };
    // The fallback counts differ by shape: segments 0 gives 24 on a sphere, 16 on a capsule or
    // cylinder and 8 on a humanoid. A new shape needs a case here, or Build returns null for it.
    switch (shape) {
        case MeshShape::Box:
            built_ = std::make_shared<Mesh>(MakeBox(size));
            break;
        case MeshShape::Sphere:
            built_ = std::make_shared<Mesh>(MakeSphere(radius, count(segments, 24), count(rings, 12)));
            break;
        case MeshShape::Capsule:
            built_ =
                std::make_shared<Mesh>(MakeCapsule(radius, height, count(segments, 16), count(rings, 4)));
            break;
        case MeshShape::Cylinder:
            built_ = std::make_shared<Mesh>(MakeCylinder(radius, height, count(segments, 16)));
            break;
        case MeshShape::Humanoid:
            built_ = std::make_shared<Mesh>(MakeHumanoid(count(segments, 8)));
            break;
    }
    return built_;
}

namespace {

// Reports each broken rule separately instead of stopping at the first, so one pass shows an
// author everything to correct. Sizes are checked only for the shapes that use them, while the
// limits on segments and rings hold for every shape.
void CheckProceduralMesh(const ProceduralMesh& mesh, CheckReport& report) {
    // True for the shapes that Build makes from a radius: sphere, capsule and cylinder.
    const bool round = mesh.shape != MeshShape::Box && mesh.shape != MeshShape::Humanoid;
    if (mesh.shape == MeshShape::Box && (mesh.size.x < 0 || mesh.size.y < 0 || mesh.size.z < 0))
        report.Error("size", "a box's size cannot be negative");
    if (round && mesh.radius <= 0)
        report.Error("radius", fmt::format("expected a radius above 0, found {}", mesh.radius));
    // Height runs from tip to tip, so the two end caps alone take up twice the radius: a radius of
    // 0.3 needs a height of at least 0.6. Equality is accepted and leaves no straight part between
    // the caps.
    if (mesh.shape == MeshShape::Capsule && mesh.height < 2 * mesh.radius)
        report.Error("height", fmt::format("a capsule is at least twice its radius tall ({}), found {}",
                                           2 * mesh.radius, mesh.height));
    if (mesh.shape == MeshShape::Cylinder && mesh.height <= 0)
        report.Error("height", fmt::format("expected a height above 0, found {}", mesh.height));
    const int minSegments = 3;
    // Fewer than three sides around an axis enclose no volume. Negative counts are refused here
    // too, although Build would treat them as the default.
    if (mesh.segments != 0 && mesh.segments < minSegments)
        report.Error("segments",
                     fmt::format("expected 0 (the default) or at least 3, found {}", mesh.segments));
    if (mesh.rings != 0 && mesh.rings < 2)
        report.Error("rings", fmt::format("expected 0 (the default) or at least 2, found {}", mesh.rings));
}

}  // namespace

namespace detail {

// Accepts null, an inline object or an asset string. On false, out is untouched, which lets the
// codec for const meshes assign only after success.
bool ReadMeshField(const nlohmann::json& value, std::shared_ptr<Mesh>& out, ReadContext& context) {
    // Null is a valid value that clears the field, so it counts as success and not as a missing
    // mesh.
    if (value.is_null()) {
        out.reset();
        return true;
    }
    // The context gathers errors for the whole read, so only growth beyond this count tells that
    // this field failed; testing for an empty list would blame it for earlier errors.
    const std::size_t before = context.errors.size();
    std::shared_ptr<const ProceduralMesh> description;
    if (value.is_object()) {
        // An inline mesh belongs to this field; its checks are the asset's.
        auto written = std::make_shared<ProceduralMesh>();
        ReadRecord(value, context.registry.Find(typeid(ProceduralMesh)), written.get(), context,
                   typeid(ProceduralMesh));
        // Adapts the check's report to the reading context. The step lives until the error is
        // recorded, so the error is placed at the member at fault, such as radius, inside the mesh
        // field.
        struct Report final : CheckReport {
            ReadContext& context;
            explicit Report(ReadContext& c) : context(c) {}
            void Error(std::string_view field, std::string message) override {
                ReadContext::Step step(context, field);
                context.Error(std::move(message));
            }
        } report(context);
        // The check runs only on a record that was read without errors; otherwise members left at
        // their defaults could cause misleading follow-up errors.
        if (context.errors.size() == before) CheckProceduralMesh(*written, report);
        description = written;
    } else if (value.is_string() && value.get_ref<const std::string&>().starts_with("asset:")) {
        FieldCodec<std::shared_ptr<const ProceduralMesh>>::Read(value, description, context);
    } else {
        context.Error("expected a procedural mesh {\"shape\": \"Box\", ...} or \"asset:NAME\", found " +
                      DescribeJson(value));
        return false;
    }
    // Both tests are needed: the first catches errors from reading or checking, the second a
    // description that stayed null without a new error, which Build could not be called on.
    if (context.errors.size() != before || !description) return false;
    // Build caches in the description, so fields that resolve to the same asset object share one
    // Mesh, while each inline description makes its own.
    out = description->Build();
    return true;
}

// Lists the same three forms that ReadMeshField accepts: object, asset string and null. A form
// added to one has to be added to the other, or validation and reading will disagree.
nlohmann::json MeshFieldSchema(const TypeRegistry& registry) {
    return {{"anyOf",
             {RefSchema(registry, typeid(ProceduralMesh)),
              {{"type", "string"}, {"pattern", "^asset:"}},
              {{"type", "null"}}}}};
}

}  // namespace detail

// The quoted names are the keys content is written with, so renaming one breaks content that uses
// it, while renaming only the C++ member does not.
void RegisterRenderTypes(TypeRegistry& registry) {
    registry.AddEnum<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                              {"Sphere", MeshShape::Sphere},
                                              {"Capsule", MeshShape::Capsule},
                                              {"Cylinder", MeshShape::Cylinder},
                                              {"Humanoid", MeshShape::Humanoid}});
    registry.AddRecord<ProceduralMesh>("ProceduralMesh")
        .Field("shape", &ProceduralMesh::shape)
        .Field("size", &ProceduralMesh::size)
        .Field("radius", &ProceduralMesh::radius)
        .Field("height", &ProceduralMesh::height)
        .Field("segments", &ProceduralMesh::segments)
        .Field("rings", &ProceduralMesh::rings)
        .Check(CheckProceduralMesh);
    registry.AddRecord<Material>("Material").Field("name", &Material::name).Field("color", &Material::color);

    registry.AddComponent<MeshFilter>("MeshFilter").Field("sharedMesh", &MeshFilter::sharedMesh);
    registry.AddComponent<MeshRenderer>("MeshRenderer")
        .Field("sharedMaterials", &MeshRenderer::sharedMaterials);
    registry.AddComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .Field("sharedMaterials", &SkinnedMeshRenderer::sharedMaterials)
        .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
        .Field("bones", &SkinnedMeshRenderer::bones)
        .Field("rootBone", &SkinnedMeshRenderer::rootBone)
        .Check([](const SkinnedMeshRenderer& renderer, CheckReport& report) {
            // Bone i deforms with bind pose i: a list of another length skins the wrong parts.
            if (!renderer.sharedMesh || renderer.bones.empty()) return;
            const std::size_t poses = renderer.sharedMesh->bindPoses.size();
            // An empty bone list was let through above: Skin then uses the rest position for every
            // influence. A list that is given must match exactly, so 20 bones for 22 bind poses is
            // an error.
            if (renderer.bones.size() != poses)
                report.Error("bones", fmt::format("the mesh has {} bind poses, found {} bones", poses,
                                                  renderer.bones.size()));
        });
    registry.AddComponent<TrailRenderer>("TrailRenderer")
        .Field("sharedMaterials", &TrailRenderer::sharedMaterials)
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
    registry.AddComponent<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Check([](const Camera& camera, CheckReport& report) {
            // Both ends are excluded because a perspective view depends on the tangent of half the
            // angle, which is 0 at 0 degrees and unbounded at 180.
            if (camera.fieldOfView <= 0 || camera.fieldOfView >= 180)
                report.Error("fieldOfView",
                             fmt::format("expected degrees between 0 and 180, found {}", camera.fieldOfView));
            // One report covers both planes, so a near plane at or below 0 also appears under
            // farClipPlane, with both values in the message.
            if (camera.nearClipPlane <= 0 || camera.farClipPlane <= camera.nearClipPlane)
                report.Error("farClipPlane",
                             fmt::format("expected 0 < nearClipPlane < farClipPlane, found {} and {}",
                                         camera.nearClipPlane, camera.farClipPlane));
        });
    registry.AddComponent<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
    registry.AddComponent<ParticleEffect>("ParticleEffect")
        .Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("startLifetime", &ParticleEffect::startLifetime)
        .Field("shapeRadius", &ParticleEffect::shapeRadius)
        .Field("simulationSpeed", &ParticleEffect::simulationSpeed);
}

}  // namespace engine
