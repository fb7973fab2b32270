#pragma once

namespace platform {

// Whether this build carries the address or the thread sanitizer, whose
// fatal-signal handler prints the faulting thread's stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizerBuild =
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace platform
