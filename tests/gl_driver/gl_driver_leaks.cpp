// For test programs that draw through Mesa under the leak checker. The GL
// driver keeps a few allocations for the life of the process, and unloads its
// libraries when the last context goes, so a leak report could not even name
// them. The libraries are kept loaded here, and the driver's own blocks are
// not reported, nor those of the desktop bus SDL talks to on an X server; a
// leak in our code still is.

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libLLVM-15.so.1"})
            dlopen(library, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
} keepDriverLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libLLVM\n"
           "leak:libglapi.so\n"
           "leak:libdbus-1.so\n";
}
