#pragma once
// A JSON Schema (draft 2020-12) of the content files, made from the registry,
// so editors can check and complete level files as they are written.

#include <nlohmann/json.hpp>

#include "platform/content/type_registry.h"

namespace engine {

/// The schema of every content file kind: a scene, a template (an object),
/// an asset, and the build list. Each registered type is one definition.
nlohmann::json ContentSchema(const TypeRegistry& registry);

}  // namespace engine
