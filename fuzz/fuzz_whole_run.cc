// Whole runs of every mode over a small world whose files come from the input
// (see whole_run_input.h). Every run must keep the promises of
// tests/support/run_outcome.h: a clear end, nothing half-written, nothing
// lost, nothing left over.
#include <string>
#include <vector>

#include "driver/generator.h"
#include "harness.h"
#include "support/run_outcome.h"
#include "whole_run_input.h"

namespace {

void lay_out(const WholeRun& run) {
  for (const auto& [name, file] : run.files) {
    if (file.directory) {
      harness::make_directory(name);
    } else {
      harness::write_file(name, file.bytes);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness::start_input();
  const WholeRun run = decode_whole_run(data, size);
  lay_out(run);
  const DirectorySnapshot before = snapshot_directory(".");

  const std::vector<std::string> args = {"missiongen", run.world_name, std::to_string(run.mode),
                                         std::to_string(run.seed), kWholeRunCampaign};
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  int exit_code =
      harness::run_guarded([&argv] { run_generator(static_cast<int>(argv.size()), argv.data()); });
  if (exit_code < 0) exit_code = 0;

  const RunInvocation invocation{run.world_name, run.mode, kWholeRunCampaign};
  const std::vector<std::string> broken =
      broken_promises(invocation, before, snapshot_directory("."), exit_code, harness::console());
  if (!broken.empty()) {
    std::string report = "mode " + std::to_string(run.mode) + ", exit " +
                         std::to_string(exit_code) + ", console \"" + harness::console() + "\":";
    for (const std::string& line : broken) report += "\n  " + line;
    harness::finding(report);
  }
  return 0;
}
