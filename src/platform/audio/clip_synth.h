#pragma once
// Procedural voices of clips: short synthesised sounds, one recipe per
// `ClipVoice`, made once when a clip is loaded and shared by every play.

#include "platform/audio/audio_clip.h"

namespace engine {

/// The base frequency a voice uses when the clip gives none, in Hz (0 for None).
float DefaultTone(ClipVoice voice);

/// Fills `clip.samples` with `clip.length` seconds (at most `kMaxVoicedLength`) of its voice;
/// the same clip always gives the same samples. An unvoiced clip is left without samples.
void SynthesiseClip(AudioClip& clip);

}  // namespace engine
