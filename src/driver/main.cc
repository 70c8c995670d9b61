// The program missiongen: one run over the files of the current directory.
// Only here is anything printed, waited for or exited.
#include <signal.h>

#include <string>
#include <vector>

#include "base/console.h"
#include "base/directory_files.h"
#include "driver/missiongen.h"

namespace {

// A write to a closed pipe or past the file-size limit fails like any other
// write, and the run reports it; neither signal ends the run.
void ignore_write_signals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

// Ends the process as the signal that ended the key wait would have.
void end_by_signal(int signal_number) {
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

int main(int argc, char** argv) {
  ignore_write_signals();
  mg::RunOutcome outcome;
  {
    mg::DirectoryFiles files(".");
    outcome = mg::run_generator(std::vector<std::string>(argv + 1, argv + argc), files);
  }
  mg::console_write(outcome.console);
  if (outcome.key_wait) {
    if (const int signal_number = mg::wait_for_key(); signal_number != 0) {
      end_by_signal(signal_number);
    }
  }
  return outcome.exit_code;
}
