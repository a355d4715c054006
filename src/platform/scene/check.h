#pragma once
// Invariant checks of our own code. A broken invariant is a bug, never bad
// data (bad data is logged with where it came from, and the game goes on):
// the check names the condition and its place, and stops the program before
// the broken state does worse.
//
//   BR_CHECK(condition)        always on. For cheap tests whose failure would
//                              corrupt memory or state: a dead handle
//                              dereferenced, an empty callable called.
//   BR_DEBUG_CHECK(condition)  on where BR_DEBUG_CHECKS is defined (the
//                              sanitizer preset). Elsewhere the condition is
//                              compiled but never evaluated, so it may cost
//                              what it likes (a bound check in a hot loop).
//
// The reason goes into the condition, as with assert:
//   BR_CHECK(target && "dereferenced a handle whose target is gone");

#include <cstdio>
#include <cstdlib>

namespace engine {

/// True in builds that evaluate BR_DEBUG_CHECK.
#if defined(BR_DEBUG_CHECKS)
inline constexpr bool kDebugChecks = true;
#else
inline constexpr bool kDebugChecks = false;
#endif

namespace detail {
/// Reports a failed check on stderr and aborts. Out of line and cold, so a
/// check costs its test and a branch that is never taken.
[[noreturn, gnu::cold, gnu::noinline]] inline void CheckFailed(const char* condition, const char* file,
                                                               int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
}  // namespace detail

}  // namespace engine

#define BR_CHECK(...)                         \
    (static_cast<bool>(__VA_ARGS__) ? void(0) \
                                    : ::engine::detail::CheckFailed(#__VA_ARGS__, __FILE__, __LINE__))

#if defined(BR_DEBUG_CHECKS)
#define BR_DEBUG_CHECK(...) BR_CHECK(__VA_ARGS__)
#else
#define BR_DEBUG_CHECK(...) static_cast<void>(sizeof(static_cast<bool>(__VA_ARGS__)))
#endif
