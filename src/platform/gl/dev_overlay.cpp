/*
 * Draws a developer window with frame times and caller-supplied facts, plus a centred notice,
 * using Dear ImGui over SDL and OpenGL. Init has to succeed first: until then events, mouse
 * capture, drawing and the destructor's shutdown are all skipped. Frame times collect in a ring
 * regardless, and Draw turns them into a rate and a graph.
 */
#include "platform/gl/dev_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace engine::gl {

DevOverlay::~DevOverlay() {
    if (!started_) return;
    // The back ends go before the context, because their shutdown still uses it.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::Init(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        ImGui::DestroyContext();
        return false;
    }
    started_ = true;
    return true;
}

void DevOverlay::Handle(const SDL_Event& event) {
    if (started_ && visible) ImGui_ImplSDL2_ProcessEvent(&event);
}

void DevOverlay::AddFrameTime(float seconds) {
    frameMs_[std::size_t(next_)] = seconds * 1000.0f;
    // Once the ring is full, `next_` is both the oldest sample and the next to be overwritten.
    next_ = (next_ + 1) % kFrames;
    if (count_ < kFrames) ++count_;
}

bool DevOverlay::capturesMouse() const { return started_ && visible && ImGui::GetIO().WantCaptureMouse; }

// Frames divided by total time, not a mean of rates: frames of 10 ms and 30 ms give 2 * 1000 / 40
// = 50. With no samples the result is 0.
float DevOverlay::FramesPerSecond() const {
    float total = 0;
    for (int i = 0; i < count_; ++i) total += frameMs_[std::size_t(i)];
    return total > 0 ? float(count_) * 1000.0f / total : 0.0f;
}

void DevOverlay::Draw(std::string_view facts, std::string_view notice) {
    // A notice is drawn even while the developer window is hidden.
    if (!started_ || (!visible && notice.empty())) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (visible) {
        ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.75f);
        ImGui::Begin("Developer (F1)", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("%.1f frames/s", double(FramesPerSecond()));
        // Oldest first: the ring from the slot after the newest.
        ImGui::PlotLines("ms", frameMs_.data(), count_, count_ < kFrames ? 0 : next_, nullptr, 0.0f, 50.0f,
                         ImVec2(260, 60));
        // A string_view need not end in a zero byte, so the end is passed explicitly.
        ImGui::TextUnformatted(facts.data(), facts.data() + facts.size());
        ImGui::TextUnformatted("F2: colliders and the last cutting plane");
        ImGui::End();
    }
    if (!notice.empty()) {
        const ImVec2 size = ImGui::GetIO().DisplaySize;
        // The last argument is the pivot: the window's own middle, not its corner, lands on the
        // screen's centre, whatever size the text gives it.
        ImGui::SetNextWindowPos(ImVec2(size.x * 0.5f, size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::Begin(
            "notice", nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs);
        ImGui::TextUnformatted(notice.data(), notice.data() + notice.size());
        ImGui::End();
    }
    // Render ends the frame and produces the draw data that the next call fetches.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::gl
