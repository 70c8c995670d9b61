// Runs the real generator binary, or missionkit, in a directory with standard
// input closed, or on a terminal that holds one key press.
#pragma once

#include <string>
#include <vector>

namespace mg {

struct RunResult {
  int exit_code = -1;  // -1 when the process died by a signal
  int signal = 0;
  std::string console;
  bool key_consumed = false;  // run_missiongen_with_key only
};

// How a watched run is started and watched.
struct RunOptions {
  const char* binary = MISSIONGEN_BINARY;  // or MISSIONKIT_BINARY
  int input = -1;                          // standard input; -1 for /dev/null
  bool errors_to_console = false;          // standard error into RunResult::console
  int timeout_seconds = 0;                 // 0: none; a run past it is killed
  bool capture_errors = false;             // standard error into RunResult::errors
  long file_size_limit = -1;               // RLIMIT_FSIZE in bytes, -1 for none
  std::vector<std::string> environment;    // NAME=value, over the inherited ones
  int user_id = -1;                        // run as this user and group (a root caller only)
};

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args);

// Standard input is a terminal with one key press already waiting, so a run
// that waits for a key takes it at once and ends; key_consumed tells whether
// it did. Nothing is timed: the key is in the terminal before the run starts.
RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args, RunOptions options = {});

// Permission bits do not stop root: the options with user_id nobody when the
// caller is root, so that they stop the run as they stop anyone else.
constexpr int kNobody = 65534;
RunOptions unprivileged(RunOptions options = {});

// Every file of the directory writable by all and the directory itself by
// none: an unprivileged run may rewrite the files there but create none, the
// temporary file of a replaced one among them.
void make_directory_read_only(const std::string& path);

// The console holds standard output and standard error.
RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args);

struct WatchedRunResult : RunResult {
  std::string errors;  // standard error, when captured
  bool timed_out = false;
};

// Runs options.binary (the generator unless told otherwise) with the options. Under a file-size
// limit SIGXFSZ is ignored, so a write past the limit fails as it does on a full disk instead of
// killing the run. With a user_id the run has that user's permissions, so a root caller can show
// what permission bits stop; a child that cannot drop to it ends with exit code 126. Safe to call
// from several threads at once.
WatchedRunResult run_program_watched(const std::string& directory,
                                     const std::vector<std::string>& args,
                                     const RunOptions& options);

}  // namespace mg
