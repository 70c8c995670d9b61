/*
 * Polls a lock through the caller's try_lock, sleeping between tries, and gives at most one notice
 * once the wait grows long.
 */
#include "base/lock_waiting.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace mg {

namespace {

constexpr auto kLockNoticeAfter = std::chrono::seconds(1);
constexpr auto kLongestLockPause = std::chrono::milliseconds(16);

}  // namespace

Status wait_for_lock(const LockWaiting& waiting, const std::string& path,
                     const std::function<Result<bool>()>& try_lock) {
  // A steady clock, so that setting the system's time neither shortens nor stretches the wait.
  const auto start = std::chrono::steady_clock::now();
  bool noticed = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    MG_ASSIGN_OR_RETURN(const bool taken, try_lock());
    if (taken) return {};
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!noticed && waited >= kLockNoticeAfter) {
      noticed = true;
      if (waiting.notice) waiting.notice();
    }
    // Checked only after a failed try, so the lock is tried at least once; a bound of 0 or less
    // never ends the wait.
    if (waiting.bound_seconds > 0 && waited >= std::chrono::seconds(waiting.bound_seconds)) {
      return Failure::of_file(Code::kBusy, path);
    }
    std::this_thread::sleep_for(pause);
    // Pauses run 1, 2, 4, 8, then stay at 16 ms.
    pause = std::min(pause * 2, kLongestLockPause);
  }
}

}  // namespace mg
