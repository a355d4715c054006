#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::uint32_t HashOf(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

/// White noise from -1 to 1, the same run for the same seed.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed | 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xFFFFFF) / float(0x800000) - 1.0f;
    }
};

/// A state-variable filter's band-pass output: noise through it sounds like air.
struct BandPass {
    float low = 0, band = 0;
    float Next(float in, float cutoffHz, float damping) {
        const float f = 2.0f * float(std::sin(M_PI * std::min(cutoffHz, 0.2f * AudioClip::kSampleRate) /
                                              AudioClip::kSampleRate));
        low += f * band;
        const float high = in - low - damping * band;
        band += f * high;
        return band;
    }
};

// Each voice writes sample `i` of `count` at time `t` seconds; `tone` is its base in Hz.
float Footstep(double t, double tone, Noise& noise, float& grit) {
    // The thud drops in pitch as the heel lands; the grit is low-passed noise dying fast.
    const double thud = std::sin(kTwoPi * tone * t * (1.0 + 0.5 * std::exp(-t * 40.0)));
    grit += 0.08f * (noise.Next() - grit);
    return float(0.9 * std::exp(-t * 28.0) * thud + 1.6 * std::exp(-t * 70.0) * grit);
}

float Whoosh(double x, double tone, Noise& noise, BandPass& filter) {
    // The blade passes closest halfway through: loudest and brightest there.
    const double swell = std::sin(M_PI * x);
    const float cutoff = float(tone * (0.4 + 1.6 * swell));
    return float(swell * swell) * filter.Next(noise.Next(), cutoff, 0.6f);
}

float Clang(double t, double tone, Noise& noise) {
    // Partials of a struck bar, not a string: they do not line up as harmonics.
    static constexpr double ratio[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double gain[] = {1.0, 0.6, 0.4, 0.25};
    static constexpr double decay[] = {6.0, 9.0, 14.0, 20.0};
    double ring = 0;
    for (int p = 0; p < 4; ++p)
        ring += gain[p] * std::exp(-t * decay[p]) * std::sin(kTwoPi * tone * ratio[p] * t);
    return float(0.5 * ring + 0.8 * std::exp(-t * 200.0) * noise.Next());
}

float Cry(double t, double x, double tone, double& phase, float& smooth) {
    // The voice rises through the shout with a little vibrato, and the throat softens its buzz.
    const double frequency =
        tone * (1.0 + 0.35 * std::sin(M_PI * x)) * (1.0 + 0.03 * std::sin(kTwoPi * 6.0 * t));
    phase += frequency / AudioClip::kSampleRate;
    phase -= std::floor(phase);
    const float saw = float(2.0 * phase - 1.0);
    smooth += 0.25f * (saw - smooth);
    const double envelope = std::min(1.0, t / 0.05) * std::sqrt(std::max(0.0, 1.0 - x));
    return float(envelope) * smooth;
}

void Normalise(std::vector<float>& samples, float peakWanted) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    for (float& s : samples) s *= peakWanted / peak;
}

}  // namespace

float DefaultTone(ClipVoice voice) {
    switch (voice) {
        case ClipVoice::Footstep:
            return 80;
        case ClipVoice::Whoosh:
            return 900;
        case ClipVoice::Clang:
            return 620;
        case ClipVoice::Cry:
            return 170;
        case ClipVoice::None:
            break;
    }
    return 0;
}

void SynthesiseClip(AudioClip& clip) {
    clip.samples.clear();
    if (clip.voice == ClipVoice::None || !(clip.length > 0)) return;
    const float seconds = std::min(clip.length, AudioClip::kMaxVoicedLength);
    const std::size_t count = std::size_t(double(seconds) * AudioClip::kSampleRate);
    if (count == 0) return;
    const std::uint32_t hash = HashOf(clip.name);
    // Clips of one voice differ by name: up to 8% either side of the base tone, and their own noise.
    const double variation = 0.92 + 0.16 * double(hash % 1000) / 999.0;
    const double tone = (clip.tone > 0 ? clip.tone : DefaultTone(clip.voice)) * variation;
    Noise noise(hash);
    BandPass filter;
    float state = 0;
    double phase = 0;
    clip.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / AudioClip::kSampleRate;
        const double x = double(i) / double(count);
        float& out = clip.samples[i];
        switch (clip.voice) {
            case ClipVoice::Footstep:
                out = Footstep(t, tone, noise, state);
                break;
            case ClipVoice::Whoosh:
                out = Whoosh(x, tone, noise, filter);
                break;
            case ClipVoice::Clang:
                out = Clang(t, tone, noise);
                break;
            case ClipVoice::Cry:
                out = Cry(t, x, tone, phase, state);
                break;
            case ClipVoice::None:
                break;
        }
    }
    Normalise(clip.samples, 0.8f);
}

}  // namespace engine
