// The program missiongen: one run over the files of the current directory.
// Only here is anything printed, waited for or exited.
#include <string>
#include <vector>

#include "base/console.h"
#include "base/directory_files.h"
#include "driver/missiongen.h"

int main(int argc, char** argv) {
  mg::DirectoryFiles files(".");
  const mg::RunOutcome outcome =
      mg::run_generator(std::vector<std::string>(argv + 1, argv + argc), files);
  mg::console_write(outcome.console);
  if (outcome.key_wait) mg::wait_for_key();
  return outcome.exit_code;
}
