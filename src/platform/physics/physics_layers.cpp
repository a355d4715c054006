/*
 * Keeps the table of layer names and converts between names, layer numbers and masks. The table is
 * created with the engine's names on first use, whichever function comes first.
 */
#include "platform/physics/physics_layers.h"

#include <fmt/core.h>
#include <array>

#include "platform/log/log.h"

namespace engine {

namespace {

// The engine's own layers; the game names the rest when it starts.
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> initial;
        initial[0] = "Default";
        initial[1] = "TransparentFX";
        initial[2] = "Ignore Raycast";
        initial[4] = "Water";
        initial[5] = "UI";
        return initial;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // such as layer 3.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (names[layer] == name) return layer;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    // The view points into the table, so renaming this layer can invalidate it.
    return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error(fmt::format("layer {} is out of range 0..31; name \"{}\" ignored", layer, name));
        return;
    }
    Names()[layer] = std::string(name);
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name gives -1, which Of turns into 0 and so adds no bit.
    for (std::string_view name : names) mask |= Of(NameToLayer(name));
    return mask;
}

}  // namespace engine
