// What kind of build the tests run in. The sanitizer builds run the real
// binary several times slower than the release build, so the heaviest tests
// check an even sample of their cases there and every case in the release
// build: the same kind of proof, sized to the build.
#pragma once

#include <cstddef>

namespace mg {

#ifdef MISSIONGEN_SANITIZED_BUILD
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// One case in this many is run by a heavy test: all of them in the release build.
inline constexpr size_t kHeavyCaseStride = kSanitizedBuild ? 4 : 1;

}  // namespace mg
