#pragma once
// Draws the 3D part of a world through its main camera: every visible mesh
// renderer and skinned mesh renderer (one material colour per submesh, so a
// sliced piece shows its cap material on its cap submesh), particle effects
// as camera-facing quads while they play and trails as ribbons, lit by the
// scene's lights and the render settings' ambient colours, under their fog,
// over a background of the sky colour. What lies outside the camera's
// frustum is not drawn.
//
// Everything is streamed again every frame, in world space and with its
// colour in each vertex, into one vertex buffer, each triangle's corners in
// turn, and drawn in two calls (opaque, then blended): meshes are cut, baked
// and swapped all the time, a frame of a level is a few ten thousand
// vertices, and the driver pays for every draw call and for every short run
// of indexed vertices (llvmpipe allocates in each). The CPU arrays and the GL
// buffer keep their capacity, so a running level draws without allocating on
// our side; both are made at start with room for a busy frame.

#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/gl/camera_view.h"
#include "platform/gl/frustum.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/stream_buffer.h"
#include "platform/render/color.h"
#include "platform/render/mesh.h"

namespace engine {
class World;
class Renderer;
class Light;
class ParticleEffect;
class TrailRenderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class RenderSettings;
}  // namespace engine

namespace engine::gl {

/// How the scene looks as a whole, read from the render settings.
struct SceneLook {
    Color sky{0.21f, 0.23f, 0.26f, 1};  ///< background: the skybox colour, else the ambient sky colour
    Color ambientSky{0.21f, 0.23f, 0.26f, 1};
    Color ambientGround{0.05f, 0.04f, 0.03f, 1};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.02f;   ///< per unit, exponential squared (the settings carry no density)
    float keyLight = 0.8f;      ///< intensity of the light from above the camera every scene has
    glm::vec3 keyDirection{0};  ///< world direction towards the key light; 0: over the camera's shoulder

    /// The look of `settings`; the defaults above when null. With fog on, the sky is the fog colour.
    static SceneLook From(const RenderSettings* settings);
};

/// What the last frame drew.
struct SceneDrawStats {
    int drawn = 0;      ///< renderers, effects and trails drawn
    int culled = 0;     ///< renderers outside the frustum
    int triangles = 0;  ///< over everything drawn
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shader and buffers in the current GL context; false with the reason.
    bool Init(std::string& error);
    /// Clears to the sky colour and draws `world` as `view` sees it, into the bound framebuffer.
    void Draw(World& world, const CameraView& view, const SceneLook& look);
    /// Clears to the sky colour only (no camera).
    void Clear(const SceneLook& look);
    const SceneDrawStats& stats() const { return stats_; }

private:
    struct Vertex {
        glm::vec3 position;  // world units
        glm::vec3 normal;    // world space
        glm::vec4 color;     // material colour times the fade of particles and trails
        float lit;           // 1: shaded by the lights; 0: drawn in its colour (particles, trails)
    };
    static constexpr int kMaxPointLights = 4;

    void Collect(World& world, const CameraView& view);
    void CollectLights(World& world, const CameraView& view);
    void AddMeshRenderer(MeshRenderer& renderer);
    void AddSkinned(SkinnedMeshRenderer& renderer);
    void AddMesh(const Mesh& mesh, const glm::mat4& model, Renderer& renderer);
    void AddParticles(const ParticleEffect& effect, const CameraView& view);
    void AddTrail(TrailRenderer& trail, const CameraView& view);
    void AddQuad(const glm::vec3 corners[4], glm::vec3 normal, glm::vec4 color,
                 std::vector<std::uint32_t>& into);
    void Submit(const CameraView& view, const SceneLook& look);

    struct Uniforms {
        GLint viewProjection = -1, cameraPosition = -1, ambientSky = -1, ambientGround = -1,
              keyDirection = -1, keyLight = -1, pointLights = -1, pointLightAt = -1, pointLightColor = -1,
              fog = -1, fogColor = -1, fogDensity = -1;
    };

    GlProgram program_;
    Uniforms uniforms_;
    GLuint vertexArray_ = 0;
    StreamBuffer vertexBuffer_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> opaque_, blended_;  // triangles, as corners into vertices_
    std::vector<Vertex> triangleCorners_;          // what is uploaded: every corner of opaque_, then blended_
    // Found again every frame; kept for their capacity.
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<SkinnedMeshRenderer*> skinnedRenderers_;
    std::vector<ParticleEffect*> effects_;
    std::vector<TrailRenderer*> trails_;
    std::vector<Light*> lights_;
    std::vector<Mesh> baked_;  // one pose per skinned renderer drawn this frame
    int pointLights_ = 0;
    glm::vec4 pointLightAt_[kMaxPointLights]{};     // xyz position, w range
    glm::vec4 pointLightColor_[kMaxPointLights]{};  // rgb × intensity
    SceneDrawStats stats_;
    Frustum frustum_{glm::mat4(1.0f)};  // the view volume of the frame being collected
};

}  // namespace engine::gl
