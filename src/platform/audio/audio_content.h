#pragma once
// Content types of the audio folder: the audio source, and clips as assets
// ("clip": "asset:sounds/Slash", with assets/sounds/Slash.json
// {"type": "AudioClip", "name": "Slash", "length": 0.4}).

#include "platform/content/type_registry.h"

namespace engine {

/// Registers the audio source component and the `AudioClip` record with their fields.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
