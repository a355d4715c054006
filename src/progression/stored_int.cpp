/*
 * Reads a bounded integer from the store in use, with three outcomes: an absent key gives the
 * fallback silently, an int within the bounds comes back as stored, and anything else is logged,
 * deleted and replaced by the fallback.
 */
#include "progression/stored_int.h"

#include <fmt/format.h>

#include "platform/log/log.h"
#include "progression/prefs.h"

namespace game {
namespace {

const char* KindName(engine::PreferenceKind kind) {
    switch (kind) {
        case engine::PreferenceKind::Float:
            return "a fraction";
        case engine::PreferenceKind::String:
            return "text";
        default:
            return "something";
    }
}

}  // namespace

int StoredInt::Read() const {
    engine::PreferenceStore& store = Prefs::Store();
    // The kind is settled before GetInt, so a text or fraction is never read as an int.
    const engine::PreferenceKind kind = store.KindOf(key);
    if (kind == engine::PreferenceKind::None) return fallback;
    if (kind == engine::PreferenceKind::Int) {
        const int value = store.GetInt(key, fallback);
        if (value >= min && value <= max) return value;
        engine::Log::Error(fmt::format("save: '{}' holds {}, outside {}..{}; it reads as its default {}", key,
                                       value, min, max, fallback));
    } else {
        engine::Log::Error(
            fmt::format("save: '{}' holds {} where a number belongs; it reads as its default {}", key,
                        KindName(kind), fallback));
    }
    // Both bad cases meet here: with bounds 0..1 and fallback 0, a stored 7 is logged, deleted and
    // read as 0.
    store.DeleteKey(key);
    return fallback;
}

}  // namespace game
