/*
 * Keeps one process-wide map of sprites by name.
 */
#include "platform/ui/sprite.h"

namespace engine {

SpriteLibrary& SpriteLibrary::Instance() {
    static SpriteLibrary library;
    return library;
}

std::shared_ptr<const Sprite> SpriteLibrary::Add(Sprite sprite) {
    // Copied first, because the sprite is moved from before the map needs its key.
    std::string name = sprite.name;
    auto stored = std::make_shared<const Sprite>(std::move(sprite));
    // Replacing an entry leaves holders of the old pointer with the old sprite.
    sprites_[std::move(name)] = stored;
    return stored;
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(std::string_view name) const {
    auto found = sprites_.find(name);
    return found == sprites_.end() ? nullptr : found->second;
}

}  // namespace engine
