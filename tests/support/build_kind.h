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

// The Windows build runs every program under the emulator, whose process
// start alone costs a few hundredths of a second.
#ifdef _WIN32
inline constexpr bool kWindowsBuild = true;
#else
inline constexpr bool kWindowsBuild = false;
#endif

// One case in this many is run by a heavy test: all of them in the release build.
inline constexpr size_t kHeavyCaseStride = kSanitizedBuild ? 4 : 1;

// One case in this many is run by a heavy test that starts the programs
// thousands of times: under the emulator each start costs a few hundredths
// of a second, so the Windows build runs an eighth of them.
inline constexpr size_t kHeavyRunStride = kWindowsBuild ? 8 : kHeavyCaseStride;

// Whether runs can be made on a terminal that holds a key press: the
// Windows build has no pseudo-terminal, so there the key wait's part of a
// test is left out (tests/windows/left_out.cmake says what else is).
inline constexpr bool kTerminalRuns = !kWindowsBuild;

}  // namespace mg
