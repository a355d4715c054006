#pragma once
// Sprites: named pictures with a pixel size, shared by the images that show them.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct Sprite {
    std::string name;
    glm::vec2 size{100, 100};  ///< pixels; its aspect is what preserveAspect keeps
};

/// The named sprites of the game (content fills it at load).
class SpriteLibrary {
public:
    static SpriteLibrary& Instance();

    /// Adds or replaces a sprite; returns the stored one.
    std::shared_ptr<const Sprite> Add(Sprite sprite);
    /// The sprite named `name`, or null.
    std::shared_ptr<const Sprite> Find(std::string_view name) const;
    void Clear() { sprites_.clear(); }

private:
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
};

}  // namespace engine
