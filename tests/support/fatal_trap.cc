/*
 * Swaps the fatal handler for one that throws, so that code which would end the process unwinds
 * back to run_until_fatal, which records the exit code and the captured output.
 */
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include "base/fatal.h"

namespace {
[[noreturn]] void throw_fatal_exit(int exit_code) {
  throw FatalExit{exit_code};
}
}  // namespace

FatalOutcome run_until_fatal(const std::function<void()>& code) {
  FatalOutcome outcome;
  set_fatal_handler(throw_fatal_exit);
  testing::internal::CaptureStdout();
  try {
    code();
  } catch (const FatalExit& exit) {
    outcome.ended = true;
    outcome.exit_code = exit.exit_code;
  }
  outcome.console = testing::internal::GetCapturedStdout();
  set_fatal_handler(nullptr);
  return outcome;
}
