// The generator as a library: one run of `missiongen <world> <mode> <seed>
// [<campaign>]` over the files of a FileStore, with no state outside the
// call, so that runs on different stores may go on at once on any threads.
#pragma once

#include <string>
#include <vector>

#include "base/api.h"
#include "base/file_store.h"
#include "model/run_observer.h"

namespace mg {

struct RunOutcome {
  int exit_code = 0;
  std::string console;    // the bytes the run prints, as they stand
  bool key_wait = false;  // the program waits for a key before it exits
  // Why, when an error of the operating system is the cause ("ds.sav:
  // Input/output error"); the program gives it on standard error.
  std::string cause;
};

// arguments are the command line after the program's name. An observer, when
// given, hears the run's events as they happen (model/run_observer.h); the
// run is the same with or without one.
MG_API RunOutcome run_generator(const std::vector<std::string>& arguments, FileStore& files,
                                RunObserver* observer = nullptr);

}  // namespace mg
