#pragma once
// A whole number kept in the save, checked where it is read. The save is
// outside data: a hand-edited or damaged file can hold "level -5", a billion
// chest keys or a text where a number belongs. Such a value is logged with
// its key, dropped from the save (so the line appears once and the save
// heals), and reads as the key's default, which is what a fresh game has.

#include <string_view>

namespace game {

struct StoredInt {
    std::string_view key;  ///< the storage key (GameConstants)
    int fallback;          ///< the key's default: what an absent or unusable value reads as
    int min;               ///< smallest value the game ever stores there
    int max;               ///< largest sensible value; anything above is damage

    /// The value under `key` in the save in use, or `fallback` when it is
    /// absent, not an int, or outside [min, max] (logged, then dropped).
    int Read() const;
    /// `Read()` under another key of the same meaning (a skin's or weapon's progress key).
    StoredInt For(std::string_view otherKey) const { return {otherKey, fallback, min, max}; }
    /// The same check with another default (a reader that counts absence differently).
    StoredInt Defaulting(int otherFallback) const { return {key, otherFallback, min, max}; }
};

}  // namespace game
