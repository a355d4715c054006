#pragma once
// Whether the scene being played is a bonus level. The progress store and the
// weapon unlocks advance nothing there, but which scenes are bonus levels is
// the level sequence's knowledge, and the sequence stands above progression.
// So the sequence installs the answer: its bonus-level loader does so while
// the program starts, in every program that can hold one. Until an answer is
// installed, no scene is a bonus level.

namespace game {

class BonusLevelCheck {
public:
    /// Answers for the scene being played; runs on the main thread.
    using Answer = bool (*)();

    /// The installed answer for the scene being played; false while none is installed.
    static bool IsOnBonusLevel();
    /// Makes `answer` the one asked from now on (null: none).
    static void Install(Answer answer);

private:
    // Constant-initialised, so an answer installed by another library's static
    // initialiser can never be overwritten by this one's.
    static constinit inline Answer installed_ = nullptr;
};

}  // namespace game
