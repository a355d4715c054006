#pragma once
// The program's content set-up: where the content folder is, and the types of
// every folder that content files may name.

#include <string>

#include "platform/content/type_registry.h"

namespace app {

/// `$BR_CONTENT_DIR`, else "./content" when it exists, else the source tree's content folder.
std::string DefaultContentRoot();

/// Registers the content types of every engine and game folder; each folder
/// has its own registration function, called here.
void RegisterContentTypes(engine::TypeRegistry& registry);

}  // namespace app
