#pragma once
// A world with the outside services in it, stepped frame by frame, and a
// recorder that notes which frame each callback came in.

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace engine::test {

struct ServiceWorld {
    /// `options` are "section.field=value" settings, applied in order.
    explicit ServiceWorld(const std::vector<std::string>& options = {}, std::string saveFolder = {}) {
        for (const auto& option : options) settings.ApplyOption(option, "test");
        services = &world.AddSystem<Services>(settings, world.time(), *preferences, std::move(saveFolder));
    }

    std::int64_t Frame() const { return world.time().frameCount(); }
    /// Steps headless frames until `done()` holds or `limit` frames have passed.
    template <class Done>
    int StepUntil(Done done, int limit = 600) {
        int frames = 0;
        while (!done() && frames < limit) world.Step(), ++frames;
        return frames;
    }

    ServiceSettings settings;
    std::unique_ptr<PreferenceStore> preferences = PreferenceStore::InMemory();
    World world;
    Services* services = nullptr;
};

}  // namespace engine::test
