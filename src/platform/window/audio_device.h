#pragma once
// The sound card: every play the world's audio system records is started on
// it and mixed with the others. A clip with samples sounds them, sped up or
// slowed down by the source's pitch; a clip without is voiced by a short tone
// of its own: its pitch comes from the clip's name (and the source's pitch),
// its length from the clip. The source's volume sets the loudness of both.
// With no device (or SDL_AUDIODRIVER=dummy) the game runs silent; the caller
// says so in one info line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace engine {

class AudioSystem;
struct PlayedSound;

class AudioDevice {
public:
    /// Starts SDL's audio and opens the default device; a silent device when none opens (never null).
    /// `running` false leaves the device paused, so a test can call Mix itself.
    static std::unique_ptr<AudioDevice> Open(bool running = true);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// True when no device opened: plays are counted, nothing sounds.
    bool silent() const { return device_ == 0; }
    /// Why no device opened (SDL's message); empty when one did.
    const std::string& silentReason() const { return silentReason_; }
    /// Starts the plays `audio` recorded since the last call. Call once a frame.
    void Play(const AudioSystem& audio);
    /// Plays started so far (muted ones excepted).
    std::uint64_t started() const { return started_; }

    /// Fills `out` with `count` mono samples of the voices sounding now (the device's callback).
    void Mix(float* out, std::size_t count);

private:
    struct Voice {
        double phase = 0;         // radians
        double step = 0;          // radians per sample
        float gain = 0;           // 0..1
        float decay = 0;          // gain multiplier per sample
        std::uint32_t left = 0;   // samples still to sound
        std::uint32_t noise = 0;  // state of the hiss that gives cuts their edge
        // A sampled clip: read at `position`, `rate` samples on per output sample.
        std::shared_ptr<const AudioClip> clip;
        double position = 0;
        double rate = 1;
    };
    void MixTone(Voice& voice, float* out, std::size_t count);
    void MixSamples(Voice& voice, float* out, std::size_t count);
    static constexpr int kVoices = 32;
    static constexpr int kRate = 48000;

    AudioDevice() = default;
    void Start(const PlayedSound& sound);

    std::uint32_t device_ = 0;
    std::string silentReason_;
    bool audioStarted_ = false;
    std::array<Voice, kVoices> voices_{};
    std::size_t next_ = 0;  // the audio system's play number picked up next
    std::uint64_t started_ = 0;
};

}  // namespace engine
