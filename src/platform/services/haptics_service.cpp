#include "platform/services/haptics_service.h"

namespace engine {

// Reserved up front: pulses come from hits, in the middle of a fight.
RecordingHaptics::RecordingHaptics(std::size_t capacity) : capacity_(capacity) { pulses_.reserve(capacity_); }

void RecordingHaptics::Record(HapticPulse kind) {
    ++total_;
    if (pulses_.size() < capacity_) pulses_.push_back(RecordedPulse{kind, realTime_});
}

}  // namespace engine
