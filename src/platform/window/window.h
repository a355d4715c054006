#pragma once
// A portrait SDL2 window with an OpenGL 3.3 core context, or the same
// context without a display (SDL's offscreen driver over EGL) for pictures
// and tests. Opening one is the only thing that starts SDL's video.

#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    int width = 540;          ///< pixels
    int height = 960;         ///< pixels
    bool fullscreen = false;  ///< the desktop's size, portrait or not
    bool offscreen = false;   ///< no display: SDL's offscreen driver
    bool vsync = true;        ///< wait for the display between frames (never offscreen)
    std::string title = "Blade Route";
};

class Window {
public:
    /// Starts SDL's video and opens the window and its context; null with the reason in `error`.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Pixels of the framebuffer (a high-density display may have more than the window's size).
    glm::ivec2 framebufferSize() const;
    /// Shows the frame drawn (offscreen: only finishes it).
    void SwapBuffers();
    bool offscreen() const { return settings_.offscreen; }
    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }
    /// The GL renderer's name, for the log ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string rendererName() const;

private:
    explicit Window(const WindowSettings& settings) : settings_(settings) {}

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
