// Runs the real generator binary, or missionkit, in a directory with standard
// input closed.
#pragma once

#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;  // -1 when the process died by a signal
  int signal = 0;
  std::string console;
};

RunResult run_missiongen(const std::string& directory, const std::vector<std::string>& args);

// The console holds standard output and standard error.
RunResult run_missionkit(const std::string& directory, const std::vector<std::string>& args);
