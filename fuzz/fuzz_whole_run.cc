// Whole runs of every mode over a small world whose files come from the input
// (see whole_run_input.h), each through run_generator over files in memory.
// Every run must keep the promises of tests/support/run_outcome.h: a clear
// end, nothing half-written, nothing lost, nothing left over.
#include <set>
#include <string>
#include <vector>

#include "base/memory_files.h"
#include "driver/missiongen.h"
#include "harness.h"
#include "support/run_outcome.h"
#include "whole_run_input.h"

namespace mg {

namespace {

struct LaidOut {
  MemoryFiles files;
  std::set<std::string> directories;
};

LaidOut lay_out(const WholeRun& run) {
  LaidOut laid;
  for (const auto& [name, file] : run.files) {
    if (file.directory) {
      laid.files.add_directory(name);
      laid.directories.insert(name);
    } else {
      laid.files.write(name, file.bytes);
    }
  }
  return laid;
}

void run_whole(const WholeRun& run) {
  LaidOut laid = lay_out(run);
  const DirectorySnapshot before = harness::snapshot_of(laid.files, laid.directories);

  const std::vector<std::string> arguments = {run.world_name, std::to_string(run.mode),
                                              std::to_string(run.seed), kWholeRunCampaign};
  const RunOutcome outcome = run_generator(arguments, laid.files);

  const RunInvocation invocation{run.world_name, run.mode, kWholeRunCampaign};
  const std::vector<std::string> broken =
      broken_promises(invocation, before, harness::snapshot_of(laid.files, laid.directories),
                      outcome.exit_code, outcome.console);
  if (!broken.empty()) {
    std::string report = "mode " + std::to_string(run.mode) + ", exit " +
                         std::to_string(outcome.exit_code) + ", console \"" + outcome.console +
                         "\":";
    for (const std::string& line : broken) report += "\n  " + line;
    harness::finding(report);
  }
}

}  // namespace

}  // namespace mg

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mg::run_whole(mg::decode_whole_run(data, size));
  return 0;
}
