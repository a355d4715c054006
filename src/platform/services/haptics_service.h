#pragma once
// The haptics plugin: two short preset pulses, a pop (sword hit) and a peek
// (player damaged). The embedded plugin records them instead of vibrating.

#include <cstddef>
#include <vector>

namespace engine {

enum class HapticPulse { Pop, Peek };

class HapticsService {
public:
    virtual ~HapticsService() = default;
    virtual void Initialize() = 0;
    virtual void Pop() = 0;   ///< the short, sharp pulse of a landed hit
    virtual void Peek() = 0;  ///< the softer pulse of taking damage
    /// Start of a frame: the real time later pulses are stamped with.
    virtual void Update(double realTimeSeconds) = 0;
};

/// One recorded pulse.
struct RecordedPulse {
    HapticPulse kind;
    double realTime;  ///< real seconds of the frame it was started in
};

class RecordingHaptics final : public HapticsService {
public:
    /// Keeps up to `capacity` pulses; later ones are only counted.
    explicit RecordingHaptics(std::size_t capacity);

    void Initialize() override { initialized_ = true; }
    void Pop() override { Record(HapticPulse::Pop); }
    void Peek() override { Record(HapticPulse::Peek); }
    void Update(double realTimeSeconds) override { realTime_ = realTimeSeconds; }

    bool IsInitialized() const { return initialized_; }
    /// Pulses in the order they were started, up to the capacity.
    const std::vector<RecordedPulse>& Pulses() const { return pulses_; }
    /// Every pulse started, recorded or not.
    std::size_t TotalCount() const { return total_; }

private:
    void Record(HapticPulse kind);

    std::vector<RecordedPulse> pulses_;
    std::size_t capacity_;
    std::size_t total_ = 0;
    double realTime_ = 0.0;
    bool initialized_ = false;
};

}  // namespace engine
