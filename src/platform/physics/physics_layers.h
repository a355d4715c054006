#pragma once
// Physics layers 0..31: every object sits on one (GameObject::layer), masks
// are 32-bit sets of layers, and the names are a process-wide table the game
// fills at start-up (objects live on the main thread only).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2 ("Ignore Raycast"): the mask of a ray cast that names none.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

class LayerMask {
public:
    /// Layer named `name`, or −1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// Name of `layer` ("" when unnamed or out of range).
    static std::string_view LayerToName(int layer);
    /// Names a layer; out-of-range layers are logged and ignored.
    static void SetLayerName(int layer, std::string_view name);
    /// Mask with the layers of every known name set; unknown names are skipped.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Mask of one layer (0 when out of range).
    static constexpr std::uint32_t Of(int layer) {
        return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
    }
};

}  // namespace engine
