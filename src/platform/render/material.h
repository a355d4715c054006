#pragma once
// A material: what a renderer paints a submesh with. Materials are shared
// assets (held by std::shared_ptr); a renderer that is asked for "its"
// material gets an instance of its own so a recolour touches nothing else.

#include <memory>
#include <string>

#include "platform/render/color.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = Color(1.0f)) : name(std::move(name)), color(color) {}

    std::string name;         ///< shown in logs; an instance is named "<shared> (Instance)"
    Color color{1.0f};        ///< main colour, RGBA 0..1; default opaque white
    bool isInstance = false;  ///< true for a renderer's own copy

    /// A copy owned by one renderer: same values, its own identity.
    std::shared_ptr<Material> MakeInstance() const;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
