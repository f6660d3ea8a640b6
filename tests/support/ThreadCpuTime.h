#pragma once

// The calling thread's own processor time, for bounds on work that a busy machine does not
// stretch (it only leaves the thread waiting to run), and whether this is a sanitizer build,
// which runs the same work several times slower.
#include <ctime>

namespace kestrova::testing {

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif
#else
constexpr bool sanitizedBuild = false;
#endif

}  // namespace kestrova::testing
