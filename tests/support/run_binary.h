// Runs the real generator binary, or missionkit, in a directory with standard
// input closed, or on a terminal that holds one key press.
#pragma once

#include <sys/types.h>

#include <functional>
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
  const char* binary = MISSIONGEN_BINARY;    // or MISSIONKIT_BINARY
  int input = -1;                            // standard input; -1 for /dev/null
  bool errors_to_console = false;            // standard error into RunResult::console
  int timeout_seconds = 0;                   // 0: none; a run past it is killed
  bool capture_errors = false;               // standard error into RunResult::errors
  int error_output = -1;                     // standard error (a terminal); -1 for the test's
  long file_size_limit = -1;                 // RLIMIT_FSIZE in bytes, -1 for none
  std::vector<std::string> environment;      // NAME=value, over the inherited ones
  bool unprivileged = false;                 // with an ordinary user's permissions; see below
  std::function<void(pid_t)> while_running;  // called with the child's id once it is started
};

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args);

// Standard input is a terminal with one key press already waiting, so a run
// that waits for a key takes it at once and ends; key_consumed tells whether
// it did. Nothing is timed: the key is in the terminal before the run starts.
RunResult run_missiongen_with_key(const std::string& directory,
                                  const std::vector<std::string>& args, RunOptions options = {});

// The options of an unprivileged run (see run_program_watched): permission
// bits then stop the run as they stop anyone but root.
RunOptions unprivileged(RunOptions options = {});

// Every file of the directory writable by all and the directory itself by
// none: an unprivileged run may rewrite the files there but create none, the
// temporary file of a replaced one among them.
void make_directory_read_only(const std::string& path);

// The console holds standard output and standard error.
RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args);

// Both ends of a pseudo-terminal, in the line mode a new terminal has (lines
// edited and echoed) until told otherwise. It is no process's controlling
// terminal.
class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal() const { return terminal_; }
  void make_raw() const;
  // One key press into the terminal's input, there once this returns.
  void type_key() const;
  bool key_waiting() const;
  bool echoes_lines() const;
  // What programs have written to the terminal so far.
  std::string written() const;

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

struct WatchedRunResult : RunResult {
  std::string errors;  // standard error, when captured
  bool timed_out = false;
};

// Runs options.binary (the generator unless told otherwise) with the options. Under a file-size
// limit SIGXFSZ is ignored, so a write past the limit fails as it does on a full disk instead of
// killing the run. Safe to call from several threads at once.
//
// An unprivileged run is stopped by permission bits as an ordinary user who owns the directory
// is; root passes them all. A caller other than root runs as itself, in place. A root caller runs
// as an unprivileged user (nobody, or else the first other user it can switch to) from a fresh
// directory under /tmp that every user may enter, wherever the build and the directory are: a copy
// of the binary and a copy of the directory, owned by that user, go there, and when the run ends
// the copy's entries and mode replace the directory's. A child that cannot drop to the user ends
// with exit code 126.
WatchedRunResult run_program_watched(const std::string& directory,
                                     const std::vector<std::string>& args,
                                     const RunOptions& options);

inline constexpr const char* kStraceBinary = "/usr/bin/strace";

// Why strace cannot run the binaries here (not installed, or no permission
// to trace), for a skip message; empty when it can.
std::string why_strace_cannot_run();

// Why an unprivileged run cannot be made here (a root caller with no other user it can switch
// to), for a skip message; empty when it can.
std::string why_no_unprivileged_run();
}  // namespace mg
