// The program missiongen: one run over the files of the current directory.
// Only here is anything printed, waited for or exited.
#include <signal.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/directory_files.h"
#include "driver/missiongen.h"

#ifndef MISSIONGEN_VERSION
#error "the build defines MISSIONGEN_VERSION, the project's version"
#endif

namespace {

constexpr const char* kUsage =
    "usage: missiongen <world> <mode> <seed> [<campaign>]\n"
    "Makes one mission from the files of <world> in the current directory.\n"
    "  -1     free mission\n"
    "  -2     new campaign <world><campaign>.cmp (no mission)\n"
    "  -3     next campaign mission\n"
    "  -4     the campaign's objective mission, then campaign missions\n"
    "  -5     historical mission from <world>.rel, on ds.wld restored from ds.sav\n"
    "  other  campaign continuation: a mission once the objective is destroyed\n"
    "seed: 0 to 65535. The mission is written to missions.qvr, the run log to <world>.all.\n"
    "See man missiongen, or README.md in the source tree (share/doc/missiongen when installed).\n";

// Asked for with exactly that one argument: any other short command line is
// "Improper invocation", which front ends rely on.
bool answers_a_question(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string arg = argv[1];
  if (arg == "--help" || arg == "-h") {
    std::fputs(kUsage, stdout);
  } else if (arg == "--version") {
    std::printf("missiongen %s\n", MISSIONGEN_VERSION);
  } else {
    return false;
  }
  return true;
}

// A write to a closed pipe or past the file-size limit fails like any other
// write, and the run reports it; neither signal ends the run.
// Windows has neither signal: a write there fails without one.
void ignore_write_signals() {
#ifndef _WIN32
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
#endif
}

// Ends the process as the signal that ended the key wait would have.
void end_by_signal(int signal_number) {
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

mg::RunOutcome run(int argc, char** argv) {
  mg::DirectoryFiles files(".", mg::console_lock_waiting("missiongen"));
  return mg::run_generator(std::vector<std::string>(argv + 1, argv + argc), files);
}

}  // namespace

int main(int argc, char** argv) {
  mg::console_open();
  if (answers_a_question(argc, argv)) return 0;
  ignore_write_signals();
  mg::RunOutcome outcome;
  try {
    outcome = run(argc, argv);
  } catch (const std::bad_alloc&) {
    outcome = {2, "Could not allocate enough memory:EXITING\r\n", true, {}};
  }
  mg::console_write(outcome.console);
  if (!outcome.cause.empty() || outcome.key_wait) mg::console_end_line(outcome.console);
  if (!outcome.cause.empty()) mg::console_error("missiongen", outcome.cause);
  if (outcome.key_wait) {
    if (const int signal_number = mg::wait_for_key("missiongen"); signal_number != 0) {
      end_by_signal(signal_number);
    }
  }
  return outcome.exit_code;
}
