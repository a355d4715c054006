/*
 * Ties a window and its renderer to a world and works out the game's screen size from the
 * framebuffer. Open points a world system at the finished renderer, so the frame step draws
 * through it, and the destructor clears that pointer again. FitToWindow gives the renderer and the
 * input the same framebuffer to work from.
 */
#include "app/game_view.h"

#include <algorithm>

#include "platform/scene/world.h"
#include "platform/scene/world_system.h"

namespace app {

namespace {

constexpr glm::vec2 kReferenceScreen{1080, 1920};

/// The world's rendering turn (frame step 10), handed to whichever view is attached.
class RenderTurn final : public engine::WorldSystem {
public:
    engine::gl::WorldRenderer* renderer = nullptr;
    void Render() override {
        if (renderer) renderer->Render();
    }
};

}  // namespace

glm::vec2 GameScreenFor(glm::ivec2 framebuffer) {
    // A framebuffer without area would make the scale zero and the division below meaningless.
    if (framebuffer.x <= 0 || framebuffer.y <= 0) return kReferenceScreen;
    const glm::vec2 size(framebuffer);
    // The smaller ratio wins, so neither side drops below the reference: 1080 × 1080 gives min(1,
    // 0.5625) and a screen of 1920 × 1920.
    const float scale = std::min(size.x / kReferenceScreen.x, size.y / kReferenceScreen.y);
    return size / scale;
}

std::unique_ptr<GameView> GameView::Open(engine::World& world, const engine::WindowSettings& settings,
                                         std::string& error) {
    std::unique_ptr<GameView> view(new GameView(world));
    view->window_ = engine::Window::Open(settings, error);
    if (!view->window_) return nullptr;
    view->renderer_ = std::make_unique<engine::gl::WorldRenderer>(world);
    if (!view->renderer_->Init(error)) return nullptr;
    // The system stays in the world after a view is gone, so a later view reuses it.
    RenderTurn* turn = world.GetSystem<RenderTurn>();
    if (!turn) turn = &world.AddSystem<RenderTurn>();
    turn->renderer = view->renderer_.get();
    view->FitToWindow();
    return view;
}

GameView::~GameView() {
    // A newer view may have taken the turn over, and renderer_ is null when the window failed to
    // open; detach only our own.
    if (auto* turn = world_.GetSystem<RenderTurn>(); turn && renderer_ && turn->renderer == renderer_.get())
        turn->renderer = nullptr;
}

void GameView::FitToWindow() {
    const glm::ivec2 framebuffer = window_->framebufferSize();
    renderer_->framebuffer = framebuffer;
    world_.input().screenSize = GameScreenFor(framebuffer);
}

const engine::gl::Pixels& GameView::ReadBack() {
    engine::gl::ReadPixels(renderer_->framebuffer, pixels_);
    return pixels_;
}

bool GameView::WritePng(const std::string& path, std::string& error) {
    return engine::gl::WritePng(path, ReadBack(), error);
}

}  // namespace app
