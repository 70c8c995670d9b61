// How a store waits for its directory's lock, on any system.
#pragma once

#include <functional>
#include <string>

#include "base/directory_files.h"
#include "base/status.h"

namespace mg {

// Tries the lock again and again, after short, growing pauses, until
// try_lock takes it (true) or fails (a failure), or the bound is reached
// (Code::kBusy, naming path). Runs are short, and a run that dies lets go at
// once, so without a bound it waits as long as another run holds the lock.
Status wait_for_lock(const LockWaiting& waiting, const std::string& path,
                     const std::function<Result<bool>()>& try_lock);

}  // namespace mg
