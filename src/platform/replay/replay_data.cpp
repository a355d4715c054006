/*
 * Gives part kinds their wording for messages and looks up header settings by name.
 */
#include "platform/replay/replay_data.h"

namespace engine {

const char* PartKindName(PartKind kind) {
    switch (kind) {
        case PartKind::Scene:
            return "scene";
        case PartKind::Object:
            return "object";
        case PartKind::Preference:
            return "save key";
        case PartKind::Value:
            return "value";
    }
    return "part";
}

// The first match wins; the pointer refers into `settings` and lasts only as long as that entry.
const std::string* ReplayHeader::Setting(std::string_view name) const {
    for (const ReplaySetting& setting : settings)
        if (setting.name == name) return &setting.value;
    return nullptr;
}

}  // namespace engine
