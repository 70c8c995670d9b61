// A run that ends on a fatal message: its console bytes, exit code, key wait
// and the files of the directory afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/world_files.h"

namespace mg {

struct FatalCase {
  const char* name;
  std::function<void(const TempDir&)> setup;
  std::vector<std::string> args;
  std::string console;
  int exit_code;
  bool key_wait;
  std::vector<std::string> files;  // every name in the directory afterwards, sorted
};

// Runs the case with standard input closed, then again in a fresh directory
// on a terminal holding a key press, to see whether the run waits for it;
// both runs with the options.
void expect_fatal(const FatalCase& c, const RunOptions& options = {});

}  // namespace mg
