#pragma once
// The one place game code reaches the preference store through. The program
// hands in its save at start-up and tests hand in an in-memory store; until
// one is given, a process-wide in-memory store stands in (and says so once in
// the log), so a forgotten set-up loses progress but never crashes.

#include "platform/prefs/preference_store.h"

namespace game {

class Prefs {
public:
    /// The store in use. Main thread only, like the store itself.
    static engine::PreferenceStore& Store();
    /// Makes `store` the one in use; null returns to the stand-in. The caller keeps it alive.
    static void Use(engine::PreferenceStore* store);

    /// Uses a store for as long as it lives, then restores the previous one (tests).
    class Scope {
    public:
        explicit Scope(engine::PreferenceStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        engine::PreferenceStore* previous_;
    };

private:
    static inline engine::PreferenceStore* current_ = nullptr;
};

}  // namespace game
