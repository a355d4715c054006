/*
 * Draws a frame in layers: the scene, the optional wireframes, then the interface on top.
 */
#include "platform/gl/world_renderer.h"

#include <epoxy/gl.h>

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/scene/world.h"

namespace engine::gl {

bool WorldRenderer::Init(std::string& error) {
    // Stops at the first part that fails; Render then draws nothing.
    ready_ = scene_.Init(error) && ui_.Init(error) && wireframes_.Init(error);
    return ready_;
}

void WorldRenderer::Render() {
    if (!ready_ || framebuffer.x <= 0 || framebuffer.y <= 0) return;
    glViewport(0, 0, framebuffer.x, framebuffer.y);
    const SceneLook look = SceneLook::From(world_.GetSystem<RenderSettings>());
    if (const Camera* camera = Camera::main()) {
        const CameraView view = CameraView::Of(*camera);
        scene_.Draw(world_, view, look);
        if (showWireframes) wireframes_.Draw(world_, view);
    } else {
        // Without a main camera the frame is still cleared before the interface is drawn.
        scene_.Clear(look);
    }
    ui_.Draw(world_, framebuffer);
    ++frames_;
}

}  // namespace engine::gl
