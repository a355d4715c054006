/*
 * Gives each audible play a voice and sums the voices into the mono float stream that SDL pulls.
 * Play hands new sounds over under the device lock, while SDL calls Mix through the callback on
 * its own thread; the voices are the state the two share. Start sets a voice up from the clip's
 * samples or as a synthesized tone, and whether its `clip` is set decides which mixing path it
 * takes. A voice falls silent when its `left` reaches zero.
 */
#include "platform/window/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace engine {

namespace {

void Callback(void* device, Uint8* stream, int bytes) {
    // SDL counts bytes: a buffer of 4096 bytes is 1024 mono floats.
    static_cast<AudioDevice*>(device)->Mix(reinterpret_cast<float*>(stream),
                                           std::size_t(bytes) / sizeof(float));
}

std::uint32_t HashOf(const std::string& name) {
    // 32-bit FNV-1a with unsigned wrap-around. Unlike std::hash, it gives a name the same value
    // with every library, so a clip keeps its tone.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(bool running) {
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        device->silentReason_ = SDL_GetError();
        return device;
    }
    // Set only after SDL's audio has started, so the destructor quits the subsystem only when this
    // object started it.
    device->audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = Callback;
    // SDL keeps this raw pointer; the device lives on the heap and cannot be copied, so the
    // address holds until the destructor closes the device.
    wanted.userdata = device.get();
    SDL_AudioSpec got{};
    // The last argument allows no changes to the format: SDL converts where the hardware differs,
    // so Mix can count on mono floats at kRate.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device->device_ == 0) {
        device->silentReason_ = SDL_GetError();
        return device;
    }
    // SDL opens a device paused; the callback starts to run only here.
    if (running) SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Play(const AudioSystem& audio) {
    // Plays the log no longer keeps are lost to the device as well; a frame never makes that many.
    if (audio.totalPlays() < next_) next_ = 0;  // the log was cleared
    // Keeps the callback out while voices are rewritten. Without a device the loop still runs, so
    // `next_` and `started_` advance all the same.
    if (device_) SDL_LockAudioDevice(device_);
    for (; next_ < audio.totalPlays(); ++next_)
        if (const PlayedSound* sound = audio.PlayAt(next_); sound && !sound->muted && sound->clip)
            Start(*sound);
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Start(const PlayedSound& sound) {
    ++started_;
    // The quietest voice makes room.
    Voice* voice = &voices_[0];
    for (Voice& candidate : voices_)
        if (candidate.left == 0 || candidate.gain < voice->gain) voice = &candidate;
    // The lower bound keeps `rate` above zero, and with it the division that gives `left`.
    const double pitch = std::clamp(double(sound.pitch), 0.1, 4.0);
    const float volume = std::clamp(sound.volume, 0.0f, 1.0f);
    if (!sound.clip->samples.empty()) {
        // The clip's own samples at the device's rate; a higher pitch reads them faster.
        voice->clip = sound.clip;
        voice->position = 0;
        voice->rate = pitch * double(AudioClip::kSampleRate) / kRate;
        voice->gain = volume;
        voice->decay = 1;
        // Counted in output samples: 48000 clip samples at a rate of 2 last 24000.
        voice->left = std::uint32_t(double(sound.clip->samples.size()) / voice->rate);
        return;
    }
    // The slot may still hold a sampled clip from an earlier play, which would send Mix down the
    // wrong path.
    voice->clip.reset();
    const std::uint32_t hash = HashOf(sound.clip->name);
    const float seconds = std::clamp(sound.clip->length > 0 ? sound.clip->length : 0.25f, 0.05f, 2.0f);
    // The remainder is 0 to 659, so the tone lies between 220 and 879 Hz before the pitch is
    // applied.
    const double frequency = (220.0 + double(hash % 660)) * pitch;
    voice->phase = 0;
    voice->step = 2.0 * M_PI * frequency / kRate;
    voice->gain = 0.25f * volume;
    // A length of 0.25 s gives 12000 samples. The shortest, 0.05 s, gives 2400, so the division
    // below never meets zero.
    voice->left = std::uint32_t(seconds * float(kRate));
    // Down to a thousandth of the start by the end of the clip.
    voice->decay = std::pow(0.001f, 1.0f / float(voice->left));
    // An xorshift state of zero would stay zero for good; the set bit rules that out.
    voice->noise = hash | 1u;
}

void AudioDevice::MixTone(Voice& voice, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count && voice.left > 0; ++i, --voice.left) {
        voice.noise ^= voice.noise << 13;
        voice.noise ^= voice.noise >> 17;
        voice.noise ^= voice.noise << 5;
        // The low 16 bits, 0 to 65535, become -1 to just under 1.
        const float hiss = float(voice.noise & 0xFFFF) / 32768.0f - 1.0f;
        out[i] += voice.gain * (0.8f * float(std::sin(voice.phase)) + 0.2f * hiss);
        voice.phase += voice.step;
        voice.gain *= voice.decay;
    }
}

void AudioDevice::MixSamples(Voice& voice, float* out, std::size_t count) {
    const std::vector<float>& samples = voice.clip->samples;
    for (std::size_t i = 0; i < count && voice.left > 0; ++i, --voice.left) {
        const std::size_t at = std::size_t(voice.position);
        // `position` is a running sum and `left` a truncated quotient, so the bound is checked
        // here as well.
        if (at >= samples.size()) {
            voice.left = 0;
            break;
        }
        // Linear between neighbours, so a pitched-up clip does not crackle.
        const float next = at + 1 < samples.size() ? samples[at + 1] : 0.0f;
        // At position 2.25 the output is three quarters of sample 2 and one quarter of sample 3.
        const float blend = float(voice.position - double(at));
        out[i] += voice.gain * (samples[at] + blend * (next - samples[at]));
        voice.position += voice.rate;
    }
}

void AudioDevice::Mix(float* out, std::size_t count) {
    // The voices add to the buffer, so it has to start at zero. Their sum can pass full scale,
    // hence the clamp at the end.
    std::fill(out, out + count, 0.0f);
    for (Voice& voice : voices_) {
        if (voice.clip)
            MixSamples(voice, out, count);
        else
            MixTone(voice, out, count);
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
