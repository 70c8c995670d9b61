/*
 * Fills in RunOptions for the common kinds of run and hands them to run_program_watched, which
 * does the starting and waiting.
 */
#include "support/run_binary.h"

#include <unistd.h>

#include "support/world_files.h"

namespace mg {

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args) {
  return run_program_watched(directory, args, {});
}

RunOptions unprivileged(RunOptions options) {
  options.unprivileged = true;
  return options;
}

RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args) {
  RunOptions options;
  options.binary = MISSIONKIT_BINARY;
  options.errors_to_console = true;
  return run_program_watched(directory, args, options);
}

std::string why_strace_cannot_run() {
  if (access(kStraceBinary, X_OK) != 0) return "strace is not installed (.ci/run installs it)";
  TempDir dir;
  RunOptions options;
  options.binary = kStraceBinary;
  options.capture_errors = true;
  // A trial trace of a trivial program: an installed strace can still be refused ptrace, which
  // shows only when it runs. Its complaint is captured to stay out of the test's output.
  if (run_program_watched(dir.path(), {"-qq", "-o", "/dev/null", "true"}, options).exit_code != 0) {
    return "strace cannot trace here (no ptrace permission)";
  }
  return {};
}

}  // namespace mg
