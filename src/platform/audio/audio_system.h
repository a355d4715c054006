#pragma once
// The audio output of a world. Headless, it keeps a log of what played, when
// and where, which tests read; a window build sends the same plays to a device.

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/world_system.h"

namespace engine {

class World;

/// One sound started.
struct PlayedSound {
    std::shared_ptr<const AudioClip> clip;
    double realTime = 0;    ///< seconds of real time when it started
    double gameTime = 0;    ///< seconds of game time when it started
    glm::vec3 position{0};  ///< world position of the source
    float volume = 1;       ///< source volume times the one-shot's scale
    float pitch = 1;
    bool muted = false;
    bool oneShot = false;
    bool loop = false;
};

class AudioSystem final : public WorldSystem {
public:
    /// The world's audio system, added on first use (install it while setting up the world).
    static AudioSystem& Of(World& world);
    /// `logCapacity`: plays kept; the oldest make room once it is full, so playing never allocates.
    explicit AudioSystem(std::size_t logCapacity = 4096);

    void Record(PlayedSound sound);
    /// The plays kept, oldest first.
    std::vector<PlayedSound> Plays() const;
    /// How many kept plays were of the clip named `name`.
    int CountPlays(std::string_view name) const;
    std::size_t totalPlays() const { return total_; }
    /// Play number `index` (0 the first recorded), or null when it is not kept (yet or any more).
    /// Lets a device pick up the new plays of each frame without copying the log.
    const PlayedSound* PlayAt(std::size_t index) const;
    void ClearLog();

private:
    std::vector<PlayedSound> ring_;
    std::size_t next_ = 0;
    std::size_t total_ = 0;
};

}  // namespace engine
