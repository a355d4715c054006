#pragma once
// Content types of the user-interface folder: rect transforms, canvases,
// canvas groups, images, texts and the widgets.
//
// A sprite field is written as the sprite's name ("sprite": "skin_light_saber"):
// the sprite library's entry when it has one, else the asset
// "sprites/NAME" ({"type": "Sprite", "size": [64, 64]}), which then joins the
// library so code that looks sprites up by name finds it too.

#include <memory>

#include "platform/content/type_registry.h"
#include "platform/ui/sprite.h"

namespace engine {

/// Registers the user-interface components, `Sprite` and the image enumerations with their fields.
void RegisterUiTypes(TypeRegistry& registry);

template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void Read(const nlohmann::json& value, std::shared_ptr<const Sprite>& out, ReadContext& context);
    static nlohmann::json Schema(const TypeRegistry&) {
        return {{"anyOf", {{{"type", "string"}, {"description", "a sprite name"}}, {{"type", "null"}}}}};
    }
};

}  // namespace engine
