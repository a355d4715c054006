#pragma once
// What the scene-wide bars' channels carry. Each record is generic in the bar
// type, so every bar type gets channels of its own.

namespace game {

/// The range and the starting value of a bar of type `T`.
template <class T>
struct InitialData {
    float MinValue = 0;      ///< value at an empty bar
    float MaxValue = 1;      ///< value at a full bar
    float CurrentValue = 0;  ///< value to start from
};

/// A new value for a bar of type `T`.
template <class T>
struct UpdateData {
    float CurrentValue = 0;
};

/// Handed to the listeners when a bar of type `T` completes.
template <class T>
struct OnFinishProgress {};

}  // namespace game
