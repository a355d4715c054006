// Fuzz target: a scene file and a template file (see content_input.h) are
// parsed, validated and built into a world. Any input must end in a built
// scene or in errors; a crash, a leak or a sanitizer report is a fault.

#include <cstddef>
#include <cstdint>

#include "content_input.h"
#include "platform/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);  // errors are the expected outcome; keep the run readable
        return true;
    }();
    (void)quiet;
    // Small expansion cap: an input that copies templates many times over is refused
    // as a level would be, only sooner, so each run stays quick.
    engine::ContentLimits limits;
    limits.maxExpandedBytes = std::size_t(1) << 20;
    fuzz::LoadContentInput({reinterpret_cast<const char*>(data), size}, BR_CONTENT_DIR, limits);
    return 0;
}
