#include "app/game_content.h"

#include <cstdlib>
#include <filesystem>

namespace app {

std::string DefaultContentRoot() {
    if (const char* fromEnvironment = std::getenv("BR_CONTENT_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    if (std::filesystem::is_regular_file("content/build_list.json", error)) return "content";
    return BR_DEFAULT_CONTENT_DIR;
}

void RegisterContentTypes(engine::TypeRegistry& /*registry*/) {
    // Objects, transforms, names, tags, layers and the active flag are part of
    // the object format itself. Each folder with components or records adds
    // its registration call here as it lands, e.g. RegisterPhysicsTypes(registry).
}

}  // namespace app
