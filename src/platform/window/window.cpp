/*
 * Opens an SDL window with its OpenGL context, on a display or offscreen, and closes both again.
 * Open builds the object step by step and returns it only when complete; on a failure part way,
 * the destructor undoes the steps that succeeded, told by which handles are still null. The
 * context is left current on the calling thread, which the GL calls here depend on.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    // The driver is chosen before video starts: offscreen needs no display at all. A window
    // on a display after an offscreen one goes back to SDL's choice (or $SDL_VIDEODRIVER).
    if (settings.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("window: cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // Created only once video has started, because the destructor quits the video subsystem
    // without a check.
    std::unique_ptr<Window> window(new Window(settings));
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!settings.offscreen) flags |= SDL_WINDOW_SHOWN;
    window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.width, settings.height, flags);
    if (!window->window_) {
        // The message is copied before the return destroys the window, since further SDL calls
        // could replace it.
        error = std::string("window: cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(settings.vsync && !settings.offscreen ? 1 : 0);
    return window;
}

Window::~Window() {
    // The context goes before the window it was created for, and video last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::framebufferSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

void Window::SwapBuffers() {
    if (settings_.offscreen)
        glFinish();
    else
        SDL_GL_SwapWindow(window_);
}

std::string Window::rendererName() const {
    // glGetString gives null when it fails, and a std::string must not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

}  // namespace engine
