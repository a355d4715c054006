/*
 * Draws one camera's view of a world by turning the collected objects into a single list of
 * world-space vertices on the CPU, then sending it to GL in at most two draw calls. Collect
 * rebuilds the per-frame lists: it sets the frustum and the point lights, then meshes, skinned
 * meshes, particles and trails append vertices and put their triangles in the opaque or the
 * blended index list. Submit expands those indices into plain triangle corners, sets the uniforms
 * and draws opaque before blended. Init must have succeeded before a draw, and Collect must run
 * before Submit, since they share the member lists.
 */
#include "platform/gl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine::gl {

namespace {

// Positions arrive already in world space, so there is no model matrix here. The four attribute
// locations must match the numbers Init passes to glVertexAttribPointer.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in float lit;
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec4 vertexColor;
out float vertexLit;
void main() {
    worldPosition = position;
    worldNormal = normal;
    vertexColor = color;
    vertexLit = lit;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

// Lit vertices (lit 1, from AddMesh) get ambient, key and point light; unlit ones (lit 0, from
// AddQuad) keep their colour, but fog still applies to both. Ambient blends by the normal:
// straight up takes the sky colour, straight down the ground colour, sideways half of each. A
// point light of range 10 at distance 5 has falloff 0.5, squared to 0.25. With fog density 0.02 at
// distance 50, d is 1 and about 37% of the surface's own colour remains.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec4 vertexColor;
in float vertexLit;
uniform vec3 cameraPosition;
uniform vec3 ambientSky;
uniform vec3 ambientGround;
uniform vec3 keyDirection;
uniform float keyLight;
uniform int pointLights;
uniform vec4 pointLightAt[4];
uniform vec4 pointLightColor[4];
uniform bool fog;
uniform vec3 fogColor;
uniform float fogDensity;
out vec4 fragment;
void main() {
    vec4 base = vertexColor;
    vec3 shaded = base.rgb;
    if (vertexLit > 0.5) {
        vec3 n = normalize(worldNormal);
        vec3 light = mix(ambientGround, ambientSky, n.y * 0.5 + 0.5);
        light += keyLight * max(dot(n, keyDirection), 0.0);
        for (int i = 0; i < pointLights; ++i) {
            vec3 toLight = pointLightAt[i].xyz - worldPosition;
            float distance = length(toLight);
            float falloff = clamp(1.0 - distance / pointLightAt[i].w, 0.0, 1.0);
            light += pointLightColor[i].rgb * falloff * falloff * max(dot(n, toLight / max(distance, 1e-4)), 0.0);
        }
        shaded = base.rgb * light;
    }
    if (fog) {
        float d = length(worldPosition - cameraPosition) * fogDensity;
        shaded = mix(fogColor, shaded, clamp(exp(-d * d), 0.0, 1.0));
    }
    fragment = vec4(clamp(shaded, 0.0, 1.0), base.a);
}
)";

// Pseudo-random 0..1 from two integers: particles are placed the same way every frame.
float Hash01(std::uint32_t a, std::uint32_t b) {
    // The constant added to b keeps b = 0 from dropping out of the mix. Unsigned overflow simply
    // wraps, which the hash relies on.
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The low 24 bits fit a float exactly, and dividing by their largest value makes both 0 and 1
    // possible results.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Each particle adds four vertices and two triangles, so one visible effect costs 96 vertices and
// 48 triangles.
constexpr int kParticlesPerEffect = 24;
// Room made at start: a busy frame of a level (a crowd, their pieces, effects) fits.
constexpr std::size_t kReservedVertices = 1 << 16;
// Reservations are starting room, not limits: a fuller frame makes the vectors grow.
constexpr std::size_t kReservedObjects = 512;

}  // namespace

// Null settings give the defaults of SceneLook. Without a skybox the sky takes the ambient sky
// colour, and fog overrides either choice.
SceneLook SceneLook::From(const RenderSettings* settings) {
    SceneLook look;
    if (!settings) return look;
    look.ambientSky = settings->ambientSkyColor;
    look.ambientGround = settings->ambientGroundColor;
    look.sky = settings->skybox ? settings->skybox->color : settings->ambientSkyColor;
    look.fog = settings->fog;
    look.fogColor = settings->fogColor;
    if (look.fog) look.sky = look.fogColor;  // far away everything fades into the fog, the sky too
    return look;
}

// Needs the GL context still current when Init has run; the check keeps a renderer that was never
// started from calling GL at all.
SceneRenderer::~SceneRenderer() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

// A shader that fails to build returns before any vertex array exists, with the reason in error.
bool SceneRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
    // Looked up once: a lookup by name every frame costs the driver string work.
    uniforms_.viewProjection = program_.Uniform("viewProjection");
    // A name the shader lacks gives -1, and GL silently ignores uploads to that location, so a
    // misspelt name here shows up only as wrong shading.
    uniforms_.cameraPosition = program_.Uniform("cameraPosition");
    uniforms_.ambientSky = program_.Uniform("ambientSky");
    uniforms_.ambientGround = program_.Uniform("ambientGround");
    uniforms_.keyDirection = program_.Uniform("keyDirection");
    uniforms_.keyLight = program_.Uniform("keyLight");
    uniforms_.pointLights = program_.Uniform("pointLights");
    uniforms_.pointLightAt = program_.Uniform("pointLightAt");
    uniforms_.pointLightColor = program_.Uniform("pointLightColor");
    uniforms_.fog = program_.Uniform("fog");
    uniforms_.fogColor = program_.Uniform("fogColor");
    uniforms_.fogDensity = program_.Uniform("fogDensity");
    // The lists found every frame, with room for a crowded level, so they do not grow mid-level.
    meshRenderers_.reserve(kReservedObjects);
    skinnedRenderers_.reserve(kReservedObjects);
    effects_.reserve(kReservedObjects);
    trails_.reserve(kReservedObjects);
    lights_.reserve(kReservedObjects);
    baked_.reserve(kReservedObjects);
    vertices_.reserve(kReservedVertices);
    opaque_.reserve(kReservedVertices * 3);
    blended_.reserve(kReservedVertices);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    triangleCorners_.reserve(kReservedVertices * 3);
    // The vertex array is bound first and the buffer is created before the attribute calls,
    // because each glVertexAttribPointer records the buffer bound at that moment. Submit then only
    // has to bind the vertex array. The buffer's room matches the one reserved for
    // triangleCorners_: 65536 * 3 = 196608 vertices.
    vertexBuffer_.Create(GL_ARRAY_BUFFER, kReservedVertices * 3 * sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, lit)));
    glBindVertexArray(0);
    return true;
}

// Clearing depth works only while depth writes are on, which is why Submit restores the depth mask
// after the blended triangles.
void SceneRenderer::Clear(const SceneLook& look) {
    glClearColor(look.sky.x, look.sky.y, look.sky.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The clear comes first and on its own, so a view with nothing to draw still shows the sky
// although Submit returns early.
void SceneRenderer::Draw(World& world, const CameraView& view, const SceneLook& look) {
    Clear(look);
    Collect(world, view);
    Submit(view, look);
}

// The frustum has to be set before anything is added, as the Add methods cull against it. Clearing
// the vectors keeps their capacity, so a steady scene reuses the same memory from frame to frame.
void SceneRenderer::Collect(World& world, const CameraView& view) {
    stats_ = {};
    vertices_.clear();
    opaque_.clear();
    blended_.clear();
    frustum_ = Frustum(view.viewProjection);
    CollectLights(world, view);

    meshRenderers_.clear();
    world.FindObjectsOfType(meshRenderers_);
    for (MeshRenderer* renderer : meshRenderers_) AddMeshRenderer(*renderer);

    skinnedRenderers_.clear();
    world.FindObjectsOfType(skinnedRenderers_);
    std::size_t bakedUsed = 0;
    for (SkinnedMeshRenderer* renderer : skinnedRenderers_) {
        // Tested before baking, so a hidden renderer costs no skinning.
        if (!renderer->isVisible() || !renderer->sharedMesh) continue;
        if (bakedUsed == baked_.size()) baked_.emplace_back();  // grows to the most skinned renderers seen
        // Baked before culling: the pose's own box culls it, so it is skinned once a frame.
        Mesh& pose = baked_[bakedUsed];
        renderer->BakeMesh(pose);
        if (!frustum_.Intersects(renderer->BakedBounds(pose))) {
            ++stats_.culled;
            continue;
        }
        // Only a pose that is drawn takes up its slot; a culled one is overwritten by the next
        // renderer. With three renderers and the second culled, the first uses slot 0 and the
        // other two use slot 1 in turn.
        ++bakedUsed;
        AddMesh(pose, renderer->transform().localToWorldMatrix(), *renderer);
    }

    effects_.clear();
    world.FindObjectsOfType(effects_);
    for (ParticleEffect* effect : effects_)
        if (effect->isActiveAndEnabled() && effect->isPlaying()) AddParticles(*effect, view);

    trails_.clear();
    world.FindObjectsOfType(trails_);
    // Two points make the first segment, and AddTrail divides by the count minus one, so fewer
    // must not reach it.
    for (TrailRenderer* trail : trails_)
        if (trail->shown() && trail->positionCount() >= 2) AddTrail(*trail, view);
}

void SceneRenderer::CollectLights(World& world, const CameraView& view) {
    lights_.clear();
    world.FindObjectsOfType(lights_);
    // The lights nearest the camera light the frame; the shader takes a few.
    auto distance = [&](const Light* light) {
        return glm::distance(light->transform().position(), view.position);
    };
    // Disabled and dark lights are sorted too and skipped in the loop below, so they never take a
    // place from a farther light that shines.
    std::sort(lights_.begin(), lights_.end(), [&](Light* a, Light* b) { return distance(a) < distance(b); });
    pointLights_ = 0;
    for (Light* light : lights_) {
        if (pointLights_ == kMaxPointLights) break;
        if (!light->isActiveAndEnabled() || light->intensity <= 0) continue;
        // The shader divides by the range in w, so a zero range is raised to a tiny one. The
        // shader's arrays hold four entries, which kMaxPointLights must not exceed.
        pointLightAt_[pointLights_] = glm::vec4(light->transform().position(), std::max(light->range, 1e-3f));
        // Intensity is multiplied in here and may lift a channel above 1; the shader clamps only
        // the final colour.
        pointLightColor_[pointLights_] = glm::vec4(glm::vec3(light->color) * light->intensity, 1);
        ++pointLights_;
    }
}

void SceneRenderer::AddMeshRenderer(MeshRenderer& renderer) {
    if (!renderer.isVisible()) return;
    MeshFilter* filter = renderer.meshFilter();
    if (!filter || !filter->sharedMesh) return;
    // The planes come from the view-projection matrix, so the bounds must be in world space.
    // Renderers that are hidden or have no mesh returned earlier and are not counted as culled.
    if (!frustum_.Intersects(renderer.bounds())) {
        ++stats_.culled;
        return;
    }
    AddMesh(*filter->sharedMesh, renderer.transform().localToWorldMatrix(), renderer);
}

// Moves the vertices to world space here, which lets objects with different transforms share one
// buffer and one draw call. The mesh is copied, so it is not needed after the call.
void SceneRenderer::AddMesh(const Mesh& mesh, const glm::mat4& model, Renderer& renderer) {
    if (mesh.vertices.empty()) return;
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // scale of (2, 1, 1) gives normal factors (0.5, 1, 1). Lengths change, and the fragment shader
    // normalizes them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const bool hasNormals = mesh.HasNormals();
    const std::vector<MaterialRef>& materials = renderer.sharedMaterials;
    // Counts meshes, not submeshes.
    ++stats_.drawn;
    for (std::size_t submesh = 0; submesh < mesh.submeshes.size(); ++submesh) {
        const std::vector<std::uint32_t>& triangles = mesh.submeshes[submesh];
        if (triangles.empty()) continue;
        // A submesh past the last material is drawn with the last one, as a renderer shows it.
        const Material* material =
            materials.empty() ? nullptr : materials[std::min(submesh, materials.size() - 1)].get();
        const Color color = material ? material->color : Color(1.0f, 0.0f, 1.0f, 1.0f);  // missing: magenta
        // Each submesh takes the span of vertices it uses, in its own colour (a cap's
        // vertices follow the body's, so the spans hardly overlap).
        std::uint32_t first = triangles.front(), last = first;
        // Finds the lowest and highest vertex used, so only that span is copied and not the whole
        // mesh for every submesh.
        for (std::uint32_t index : triangles) {
            first = std::min(first, index);
            last = std::max(last, index);
        }
        if (last >= mesh.vertices.size()) continue;  // a broken mesh draws nothing rather than garbage
        const std::uint32_t base = std::uint32_t(vertices_.size());
        for (std::uint32_t i = first; i <= last; ++i) {
            const glm::vec3 normal = hasNormals ? normalMatrix * mesh.normals[i] : glm::vec3(0, 1, 0);
            vertices_.push_back({glm::vec3(model * glm::vec4(mesh.vertices[i], 1.0f)), normal, color, 1.0f});
        }
        // The material's alpha decides for the whole submesh; alpha of exactly 1 stays opaque.
        std::vector<std::uint32_t>& into = color.w < 1.0f ? blended_ : opaque_;
        // Shifts mesh indices to where the span landed. With first 10 and base 500, mesh index 12
        // becomes 502. Adding base and index before subtracting first cannot fall below zero,
        // since no index is less than first.
        for (std::uint32_t index : triangles) into.push_back(base + index - first);
        stats_.triangles += int(triangles.size() / 3);
    }
}

// Corners must run around the quad's edge, as the two triangles 0-1-2 and 0-2-3 share the diagonal
// from corner 0 to corner 2. Lit is 0, so the normal has no effect on the colour.
void SceneRenderer::AddQuad(const glm::vec3 corners[4], glm::vec3 normal, glm::vec4 color,
                            std::vector<std::uint32_t>& into) {
    const std::uint32_t base = std::uint32_t(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], normal, color, 0.0f});
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) into.push_back(base + index);
    stats_.triangles += 2;
}

void SceneRenderer::AddParticles(const ParticleEffect& effect, const CameraView& view) {
    // The effect simulates only its timing; its particles are drawn as a cloud of
    // quads inside its sphere, each rising and fading over one particle lifetime.
    const glm::vec3 center = effect.transform().position();
    const float radius = std::max(effect.shapeRadius, 0.05f);
    if (!frustum_.Intersects(Bounds{center - glm::vec3(radius), center + glm::vec3(radius)})) {
        ++stats_.culled;
        return;
    }
    // The address gives each living effect its own pattern, stable from frame to frame as long as
    // the object stays in place. The shift drops low bits that alignment tends to make equal.
    const std::uint32_t seed = std::uint32_t(reinterpret_cast<std::uintptr_t>(&effect) >> 4);
    const float lifetime = std::max(effect.startLifetime, 0.05f);
    // A renderer beside the effect lends it its material's colour (blood is red); else warm white.
    const Renderer* renderer = effect.gameObject().GetComponent<Renderer>();
    const Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    const Color color = material ? material->color : Color(1.0f, 0.95f, 0.8f, 1.0f);
    const glm::vec3 normal = glm::normalize(view.position - center);
    for (int i = 0; i < kParticlesPerEffect; ++i) {
        // The hash staggers the particles over the lifetime. At time 3 with lifetime 2 and a hash
        // of 0.7, the sum 2.2 wraps to phase 0.2.
        const float phase = std::fmod(effect.time() / lifetime + Hash01(seed, std::uint32_t(i)), 1.0f);
        // Each particle reads three hash inputs of its own: 1 to 3 for the first, 4 to 6 for the
        // second. The results are spread from 0..1 to -1..1, and the small offset gives normalize
        // a length to work with should all three come out zero.
        const glm::vec3 direction = glm::normalize(
            glm::vec3(Hash01(seed, i * 3 + 1), Hash01(seed, i * 3 + 2), Hash01(seed, i * 3 + 3)) * 2.0f -
            1.0f + 1e-3f);
        // A particle starts at 0.3 of the radius and moves outward to its edge; at phase 0.5 it is
        // at 0.65.
        const glm::vec3 at = center + direction * radius * (0.3f + 0.7f * phase);
        // Specks, not sheets: an effect around the camera (the warp) must not cover the view.
        const float half = std::clamp(radius * 0.04f, 0.006f, 0.025f) * (1.0f - 0.5f * phase);
        // Built from the camera's right and up vectors, so the quad faces the view from wherever
        // it is seen.
        const glm::vec3 r = view.right * half, u = view.up * half;
        const glm::vec3 corners[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
        AddQuad(corners, normal, color * glm::vec4(1, 1, 1, 1.0f - phase), blended_);
    }
    ++stats_.drawn;
}

void SceneRenderer::AddTrail(TrailRenderer& trail, const CameraView& view) {
    const Material* material = trail.sharedMaterial();
    const Color color = material ? material->color : colors::white;
    const std::size_t count = trail.positionCount();
    constexpr float kHalfWidth = 0.06f;  // units; the trail carries no width of its own
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const glm::vec3 a = trail.GetPosition(i), b = trail.GetPosition(i + 1);
        const glm::vec3 along = b - a;
        // At right angles to both the segment and the line to the camera, so the ribbon shows its
        // flat side to the view.
        glm::vec3 side = glm::cross(along, view.position - a);
        // The cross product vanishes when two points coincide or the segment points straight at
        // the camera; normalizing it would give NaN corners, so the segment is left out.
        if (glm::dot(side, side) < 1e-12f) continue;
        side = glm::normalize(side) * kHalfWidth;
        // Older points fade: the ribbon thins into the air behind the object.
        const float ageA = float(i) / float(count - 1), ageB = float(i + 1) / float(count - 1);
        // Width grows from nothing at point 0 to the full half width at the last point. With five
        // points the first segment runs from age 0 to 0.25, and its alpha is scaled by their mean,
        // 0.125. Neighbouring segments use the same age at their shared point, so their widths
        // agree there.
        const glm::vec3 corners[4] = {a - side * ageA, b - side * ageB, b + side * ageB, a + side * ageA};
        AddQuad(corners, glm::vec3(0, 1, 0), color * glm::vec4(1, 1, 1, 0.5f * (ageA + ageB)), blended_);
    }
    ++stats_.drawn;
}

void SceneRenderer::Submit(const CameraView& view, const SceneLook& look) {
    if (opaque_.empty() && blended_.empty()) return;
    // These counts split the one corner list into two ranges: with 6 opaque and 3 blended indices,
    // the draws cover corners 0 to 5 and 6 to 8.
    const std::size_t opaqueCount = opaque_.size(), blendedCount = blended_.size();
    // Drawn without indices, each triangle's corners in turn, opaque first: llvmpipe takes
    // indexed triangles in short runs and allocates for each, plain ones in long runs.
    triangleCorners_.clear();
    // A vertex used by several triangles is copied once for each use.
    for (std::uint32_t index : opaque_) triangleCorners_.push_back(vertices_[index]);
    for (std::uint32_t index : blended_) triangleCorners_.push_back(vertices_[index]);
    glBindVertexArray(vertexArray_);
    vertexBuffer_.Upload(triangleCorners_.data(), triangleCorners_.size() * sizeof(Vertex));
    program_.Use();
    glUniformMatrix4fv(uniforms_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(uniforms_.cameraPosition, 1, glm::value_ptr(view.position));
    glUniform3fv(uniforms_.ambientSky, 1, glm::value_ptr(glm::vec3(look.ambientSky)));
    glUniform3fv(uniforms_.ambientGround, 1, glm::value_ptr(glm::vec3(look.ambientGround)));
    // Without a direction of its own the key light shines from above and behind the camera.
    const glm::vec3 behind = -glm::cross(view.right, view.up);
    // The weights 0.8 and 0.6 give a unit vector when up and behind are perpendicular unit
    // vectors, as 0.64 + 0.36 = 1. A direction from the look may have any length but zero, since
    // it is normalized below.
    const glm::vec3 key =
        look.keyDirection != glm::vec3(0) ? look.keyDirection : view.up * 0.8f + behind * 0.6f;
    glUniform3fv(uniforms_.keyDirection, 1, glm::value_ptr(glm::normalize(key)));
    glUniform1f(uniforms_.keyLight, look.keyLight);
    glUniform1i(uniforms_.pointLights, pointLights_);
    // The whole arrays are uploaded; entries past pointLights_ may be left from an earlier frame,
    // and the shader's loop stops before them.
    glUniform4fv(uniforms_.pointLightAt, kMaxPointLights, glm::value_ptr(pointLightAt_[0]));
    glUniform4fv(uniforms_.pointLightColor, kMaxPointLights, glm::value_ptr(pointLightColor_[0]));
    glUniform1i(uniforms_.fog, look.fog ? 1 : 0);
    glUniform3fv(uniforms_.fogColor, 1, glm::value_ptr(glm::vec3(look.fogColor)));
    glUniform1f(uniforms_.fogDensity, look.fogDensity);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the view mirrors Z; cut pieces are seen from both sides anyway
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (opaqueCount > 0) glDrawArrays(GL_TRIANGLES, 0, GLsizei(opaqueCount));
    if (blendedCount > 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended triangles are still hidden by nearer opaque ones but write no depth, so they do
        // not cut holes in each other. They are drawn in the order they were collected.
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, GLint(opaqueCount), GLsizei(blendedCount));
        glDepthMask(GL_TRUE);
    }
    // Drawing that follows starts with the depth test off, and with blending still on if there
    // were blended triangles, so it must set the state it needs.
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace engine::gl
