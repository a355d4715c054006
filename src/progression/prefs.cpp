/*
 * Hands out the preference store in use, which `Use` sets and `Scope` replaces until it is
 * destroyed.
 */
#include "progression/prefs.h"

#include <memory>

#include "platform/log/log.h"

namespace game {

engine::PreferenceStore& Prefs::Store() {
    if (current_) return *current_;
    // Created once, on the first call without a store, so the warning is logged once and later
    // calls share the same data.
    static std::unique_ptr<engine::PreferenceStore> standIn = [] {
        engine::Log::Warning("no preference store was set up; progress of this run stays in memory");
        return engine::PreferenceStore::InMemory();
    }();
    return *standIn;
}

void Prefs::Use(engine::PreferenceStore* store) { current_ = store; }

Prefs::Scope::Scope(engine::PreferenceStore& store) : previous_(current_) { current_ = &store; }

Prefs::Scope::~Scope() { current_ = previous_; }

}  // namespace game
