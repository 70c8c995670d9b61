// In-process tests of paths that end the run: fatal() throws instead of
// exiting, and the console line is captured.
#pragma once

#include <functional>
#include <string>

struct FatalExit {
  int exit_code;
};

struct FatalOutcome {
  bool ended = false;  // fatal() was called
  int exit_code = 0;
  std::string console;
};

// Runs the code with fatal() turned into a FatalExit, capturing what it
// writes to standard output.
FatalOutcome run_until_fatal(const std::function<void()>& code);
