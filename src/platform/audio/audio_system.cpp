/*
 * Keeps the latest plays in a ring of fixed size; total_ numbers the plays since the last clear,
 * and next_ is the slot the coming one overwrites.
 */
#include "platform/audio/audio_system.h"

#include "platform/scene/world.h"

namespace engine {

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* system = world.GetSystem<AudioSystem>()) return *system;
    return world.AddSystem<AudioSystem>();
}

AudioSystem::AudioSystem(std::size_t logCapacity) { ring_.resize(logCapacity > 0 ? logCapacity : 1); }

void AudioSystem::Record(PlayedSound sound) {
    ring_[next_] = std::move(sound);
    next_ = (next_ + 1) % ring_.size();
    ++total_;
}

std::vector<PlayedSound> AudioSystem::Plays() const {
    std::vector<PlayedSound> plays;
    const std::size_t kept = total_ < ring_.size() ? total_ : ring_.size();
    // Once the ring is full, the slot due to be overwritten holds the oldest play.
    const std::size_t first = total_ < ring_.size() ? 0 : next_;
    for (std::size_t i = 0; i < kept; ++i) plays.push_back(ring_[(first + i) % ring_.size()]);
    return plays;
}

const PlayedSound* AudioSystem::PlayAt(std::size_t index) const {
    // With 4 slots and 6 plays, numbers 2 to 5 are kept: for 1, 6 - 1 = 5 exceeds 4.
    if (index >= total_ || total_ - index > ring_.size()) return nullptr;
    return &ring_[index % ring_.size()];
}

int AudioSystem::CountPlays(std::string_view name) const {
    int count = 0;
    for (const auto& play : ring_)
        if (play.clip && play.clip->name == name) ++count;
    return count;
}

void AudioSystem::ClearLog() {
    for (auto& play : ring_) play = {};
    next_ = 0;
    total_ = 0;
}

}  // namespace engine
